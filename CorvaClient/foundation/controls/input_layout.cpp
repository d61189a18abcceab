/*
 * Builds a form's inputs from a list of specs and lays them out in a grid. The small functions in
 * controls fill in a spec, Make turns it into a widget, and Add places that widget, binds it and
 * connects its click. Placing moves a row and column cursor that all calls share, so the order of
 * the specs is the order on screen. The Enter handler may be set before or after the inputs are
 * added.
 */
#include "CorvaClient/foundation/controls/input_layout.h"

#include "CorvaClient/foundation/controls/enter_filter.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace controls {

using Kind = InputSpec::Kind;

InputSpec Edit(const char* name, const QString& label) {
    return {Kind::Edit, name, label};
}
InputSpec LabelEdit(const char* name, const QString& label) {
    return {Kind::LabelEdit, name, label};
}
InputSpec Digits(const char* name, const QString& label) {
    return {Kind::Digits, name, label};
}
InputSpec Number(const char* name, const QString& label) {
    return {Kind::Number, name, label};
}
InputSpec Password(const char* name, const QString& label) {
    return {Kind::Password, name, label};
}
InputSpec Choice(const char* name, const QStringList& items, int initial, const QString& label) {
    return {Kind::Choice, name, label, items, initial};
}
InputSpec EditableChoice(const char* name, const QStringList& items, const QString& label) {
    return {Kind::EditableChoice, name, label, items};
}
// The checked state travels in the field that holds the starting index of a choice, as 1 or 0;
// Make reads it back.
InputSpec Check(const char* name, const QString& caption, bool checked) {
    return {Kind::Check, name, caption, {}, checked ? 1 : 0};
}
InputSpec Radio(const char* name, const QString& caption, bool checked) {
    return {Kind::Radio, name, caption, {}, checked ? 1 : 0};
}
InputSpec Date(const char* name, const QString& label) {
    return {Kind::Date, name, label};
}
InputSpec Memo(const char* name, const QString& label) {
    return {Kind::Memo, name, label};
}
InputSpec Button(const char* name, const QString& caption) {
    return {Kind::Button, name, caption};
}
InputSpec Break() {
    return {Kind::Break};
}

}  // namespace controls

namespace {

using Kind = InputSpec::Kind;

// The text of these three kinds is the widget's own caption, so it must not appear a second time
// as a label.
bool HasLabelCell(Kind kind) {
    return kind != Kind::Check && kind != Kind::Radio && kind != Kind::Button;
}

}  // namespace

TInputLayout::TInputLayout(QWidget* owner, QGridLayout* grid, int pairsPerRow)
    : owner_(owner), grid_(grid), pairsPerRow_(pairsPerRow), onEnter_(std::make_shared<std::function<void()>>()) {}

QWidget* TInputLayout::Make(const InputSpec& spec) const {
    switch (spec.kind) {
        case Kind::Edit:
            return NewNamed<QLineEdit>(spec.name, owner_);
        case Kind::LabelEdit:
            return NewNamed<TKestLabelEdit>(spec.name, owner_);
        case Kind::Digits: {
            auto* edit = NewNamed<TKestLabelEdit>(spec.name, owner_);
            edit->setMustDigital(true);
            return edit;
        }
        case Kind::Number: {
            auto* edit = NewNamed<QLineEdit>(spec.name, owner_);
            // Lets in only digits and dots, or nothing at all. The validator is a child of the
            // edit and is freed with it.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
            return edit;
        }
        case Kind::Password: {
            auto* edit = NewNamed<QLineEdit>(spec.name, owner_);
            edit->setEchoMode(QLineEdit::Password);
            return edit;
        }
        case Kind::Choice:
        case Kind::EditableChoice: {
            auto* box = NewNamed<QComboBox>(spec.name, owner_);
            box->setEditable(spec.kind == Kind::EditableChoice);
            box->addItems(spec.items);
            // An empty list has no valid index, so the box is left without a selection.
            box->setCurrentIndex(spec.items.isEmpty() ? -1 : spec.initial);
            return box;
        }
        case Kind::Check: {
            auto* box = NewNamed<QCheckBox>(spec.name, spec.text, owner_);
            box->setChecked(spec.initial != 0);
            return box;
        }
        case Kind::Radio: {
            auto* radio = NewNamed<QRadioButton>(spec.name, spec.text, owner_);
            radio->setChecked(spec.initial != 0);
            return radio;
        }
        case Kind::Date: {
            auto* date = NewNamed<QDateEdit>(spec.name, QDate::currentDate(), owner_);
            date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            date->setCalendarPopup(true);
            return date;
        }
        case Kind::Memo:
            return NewNamed<QPlainTextEdit>(spec.name, owner_);
        case Kind::Button:
            return NewNamed<QPushButton>(spec.name, spec.text, owner_);
        case Kind::Break:
            return nullptr;
    }
    return nullptr;
}

// Returns the new input, or null for a Break, which only moves the cursor.
QWidget* TInputLayout::Add(const InputSpec& spec) {
    if (spec.kind == Kind::Break) {
        NextRow();
        return nullptr;
    }
    QWidget* input = Make(spec);
    if (spec.kind == Kind::Memo) {
        PlaceMemo(spec.text, input);
    } else if (HasLabelCell(spec.kind)) {
        Place(spec.text, input);
    } else {
        Place({}, input);
    }
    if (spec.bind) spec.bind(input);
    // Check boxes and radio buttons are abstract buttons too, so their clicked handler is
    // connected here as well.
    if (auto* button = qobject_cast<QAbstractButton*>(input); button && spec.clicked)
        QObject::connect(button, &QAbstractButton::clicked, owner_, spec.clicked);
    return input;
}

// Gives the memo a row of its own, as wide as the grid is so far: with four columns in use the
// label takes column 0 and the memo spans the other three. Inputs added later may widen the grid
// but not the memo.
void TInputLayout::PlaceMemo(const QString& label, QWidget* memo) {
    if (column_ > 0) NextRow();
    Place(label, memo, std::max(1, grid_->columnCount() - 1));
    NextRow();
}

void TInputLayout::Add(const QList<InputSpec>& specs) {
    for (const InputSpec& spec : specs) Add(spec);
}

// With pairsPerRow_ at 2, labels fall in columns 0 and 2 and inputs in 1 and 3, then the row ends.
// An input without a label skips the label's column to stay in line with the others; with
// pairsPerRow_ at 0 it takes the next free cell.
void TInputLayout::Place(const QString& label, QWidget* input, int span) {
    if (!label.isEmpty())
        grid_->addWidget(new QLabel(label, owner_), row_, column_++);
    else if (pairsPerRow_ > 0)
        ++column_;
    grid_->addWidget(input, row_, column_, 1, span);
    column_ += span;
    inputs_ << input;
    Connect(input);
    if (pairsPerRow_ > 0 && ++pairs_ >= pairsPerRow_) NextRow();
}

void TInputLayout::NextRow() {
    // An empty row is not left behind, so a Break right after a full row adds no gap.
    if (column_ == 0) return;
    ++row_;
    column_ = 0;
    pairs_ = 0;
}

// The handler is replaced inside the shared object, so inputs connected earlier run the new one.
// The loop catches inputs added before there was a handler; later ones are connected by Place.
void TInputLayout::OnEnter(std::function<void()> run) {
    *onEnter_ = std::move(run);
    for (QWidget* input : std::as_const(inputs_)) Connect(input);
}

void TInputLayout::Connect(QWidget* input) {
    // The property marks an input as done; connecting it twice would run the handler twice for one
    // Enter.
    if (!*onEnter_ || input->property("enterConnected").toBool()) return;
    // The connections hold the handler themselves: a layout is often a
    // local of the window's constructor.
    auto run = [handler = onEnter_] {
        if (*handler) (*handler)();
    };
    if (auto* edit = qobject_cast<QLineEdit*>(input)) {
        QObject::connect(edit, &QLineEdit::returnPressed, owner_, run);
    } else if (auto* box = qobject_cast<QComboBox*>(input); box && box->lineEdit()) {
        // Taken at the box's own line edit: the box would hand an Enter
        // that its line edit let pass back to it once more.
        box->lineEdit()->installEventFilter(new TEnterFilter(input, run));
    } else if (qobject_cast<QComboBox*>(input) || qobject_cast<QDateEdit*>(input)) {
        input->installEventFilter(new TEnterFilter(input, run));
    } else {
        // Other inputs, such as a memo, keep Enter for themselves.
        return;
    }
    input->setProperty("enterConnected", true);
}

// Gives the first input added under that name, or null.
QWidget* TInputLayout::Find(const char* name) const {
    for (QWidget* input : inputs_)
        if (input->objectName() == QLatin1String(name)) return input;
    return nullptr;
}

// Climbs from the given widget to the ancestor that sits in the grid, so a part inside an input
// works too. The label is the cell to its left; the result is null in column 0, beside a skipped
// cell, or outside the grid.
QLabel* TInputLayout::LabelOf(const QWidget* input) const {
    for (const QWidget* w = input; w; w = w->parentWidget()) {
        const int index = grid_->indexOf(w);
        if (index < 0) continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid_->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        QLayoutItem* before = column > 0 ? grid_->itemAtPosition(row, column - 1) : nullptr;
        return before ? qobject_cast<QLabel*>(before->widget()) : nullptr;
    }
    return nullptr;
}
