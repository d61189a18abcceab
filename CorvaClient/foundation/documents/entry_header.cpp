/*
 * Builds the labelled inputs of a document header and links them into a walk by the Enter key.
 * Each typed input passes through WatchEnter, which appends it to steps_ and installs a filter;
 * the order of the calls is thus the order of the walk. On Enter the filter runs the input's own
 * action from ownEnter_, or else FocusNext, which ends in intoLines_ after the last step.
 */
#include "CorvaClient/foundation/documents/entry_header.h"

#include "CorvaClient/foundation/controls/kest_combo_box.h"
#include "CorvaClient/foundation/controls/kest_memo.h"

#include "CorvaClient/foundation/controls/enter_filter.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

TEntryHeader::TEntryHeader(QWidget* owner, QGridLayout* grid, std::function<void()> intoLines)
    : TInputLayout(owner, grid, 4), intoLines_(std::move(intoLines)) {
    // The inputs share the width alike, so that none shrinks below its text
    // while the last column takes what is left.
    for (int column = 1; column < 8; column += 2) grid->setColumnStretch(column, 1);
}

TKestLabelEdit* TEntryHeader::AddEdit(const char* name, const QString& label, bool digits, bool readOnly) {
    auto* edit =
        static_cast<TKestLabelEdit*>(Add(digits ? controls::Digits(name, label) : controls::LabelEdit(name, label)));
    // A read-only edit stays a step of the walk, because FocusNext passes over disabled or hidden
    // inputs only.
    edit->setReadOnly(readOnly);
    WatchEnter(edit);
    return edit;
}

std::pair<TKestLabelEdit*, QToolButton*> TEntryHeader::AddPickEdit(const char* name, const QString& label,
                                                                   const char* buttonName) {
    // The box around the two is no input: the edit is the step of the walk.
    auto* box = new QWidget(Owner());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* edit = NewNamed<TKestLabelEdit>(name, box);
    auto* button = NewNamed<QToolButton>(buttonName, box);
    button->setText(QStringLiteral("…"));
    row->addWidget(edit, 1);
    row->addWidget(button);
    Place(label, box);
    WatchEnter(edit);
    return {edit, button};
}

// The header's lists and memo are the flat controls of the entry windows.
QComboBox* TEntryHeader::AddCombo(const char* name, const QString& label, const QStringList& items, bool editable) {
    auto* box = NewNamed<TKestComboBox>(name, Owner());
    box->setEditable(editable);
    box->addItems(items);
    // An empty list selects nothing, as index 0 would name an item that does not exist.
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
    PlaceInput(label, box);
    return box;
}

QDateEdit* TEntryHeader::AddDate(const char* name, const QString& label) {
    auto* date = static_cast<QDateEdit*>(Add(controls::Date(name, label)));
    WatchEnter(date);
    return date;
}

QPlainTextEdit* TEntryHeader::AddMemo(const char* name, const QString& label) {
    auto* memo = NewNamed<TKestMemo>(name, Owner());
    PlaceMemo(label, memo);
    memo->setMaximumHeight(48);
    return memo;
}

void TEntryHeader::PlaceInput(const QString& label, QWidget* input) {
    Place(label, input);
    WatchEnter(input);
}

void TEntryHeader::WatchEnter(QWidget* input) {
    const bool typed =
        qobject_cast<QLineEdit*>(input) || qobject_cast<QComboBox*>(input) || qobject_cast<QAbstractSpinBox*>(input);
    // A second filter on the same input would answer one Enter twice, so an input already in the
    // list is left alone.
    if (!typed || steps_.contains(input)) return;
    steps_ << input;
    auto* filter = new TEnterFilter(input, [this, input] {
        // The action is looked up when Enter is pressed, so OnEnterIn may be called after
        // WatchEnter, as it is for the code edit.
        if (const auto own = ownEnter_.constFind(input); own != ownEnter_.constEnd())
            (*own)();
        else
            FocusNext(input);
    });
    input->installEventFilter(filter);
    // An editable combo box types into its own line edit.
    if (auto* box = qobject_cast<QComboBox*>(input); box && box->lineEdit())
        box->lineEdit()->installEventFilter(filter);
}

// A later call for the same input replaces the earlier action.
void TEntryHeader::OnEnterIn(QWidget* input, std::function<void()> run) {
    ownEnter_.insert(input, std::move(run));
}

void TEntryHeader::FocusNext(QWidget* input) {
    // With five steps and Enter in step 1, the search starts at step 2. An input that is no step
    // has index -1, so its search starts at step 0.
    for (int i = steps_.indexOf(input) + 1; i < steps_.size(); ++i) {
        QWidget* next = steps_[i];
        // isHidden tests for an input hidden on purpose; isVisible would also refuse inputs whose
        // window is not shown yet.
        if (next->isEnabled() && !next->isHidden()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    if (intoLines_) intoLines_();
}
