/*
 * Moves supplier codes between a source list and a target list. SetSource fills the source and
 * empties the target, the four buttons move one code or all of them in either direction, and
 * Chosen reads the target back. The list widgets themselves hold the state, so there is no
 * separate model to keep in step. An optional search field moves the current row of the source,
 * which is the row that btnchose then takes.
 */
#include "CorvaClient/trade/stock/code_chooser.h"

#include "CorvaClient/foundation/controls/input_layout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Works on the current item and does nothing without one. The code is appended, so one that is
// chosen and then removed comes back at the end of the source list.
void MoveCurrent(QListWidget* from, QListWidget* to) {
    QListWidgetItem* item = from->currentItem();
    if (!item) return;
    to->addItem(from->takeItem(from->row(item))->text());
}

// Taking row 0 each time keeps the order and shrinks the list until the loop ends: A, B moved to a
// list holding C gives C, A, B.
void MoveAll(QListWidget* from, QListWidget* to) {
    while (from->count() > 0) to->addItem(from->takeItem(0)->text());
}

}  // namespace

TCodeChooser::TCodeChooser(const QString& targetTitle, bool quickLocate, QWidget* parent) : QWidget(parent) {
    SourceBox = NewNamed<QListWidget>("SourceBox", this);
    SourceBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TargetBox = NewNamed<QListWidget>("TargetBox", this);
    btnchose = NewNamed<QPushButton>("btnchose", QStringLiteral(">> 选择"), this);
    btnchoseall = NewNamed<QPushButton>("btnchoseall", QStringLiteral(">> 全选"), this);
    btnremove = NewNamed<QPushButton>("btnremove", QStringLiteral("<< 移除"), this);
    btnclear = NewNamed<QPushButton>("btnclear", QStringLiteral("<< 清空"), this);
    auto* layout = new QHBoxLayout(this);
    auto* source = new QGroupBox(QStringLiteral("供应商编码"), this);
    auto* sourceLayout = new QVBoxLayout(source);
    // Without quickLocate the field is not created and LabeledEdit1 stays null, so code outside
    // must test it before use.
    if (quickLocate) {
        LabeledEdit1 = NewNamed<QLineEdit>("LabeledEdit1", source);
        LabeledEdit1->setPlaceholderText(QStringLiteral("快速定位:"));
        sourceLayout->addWidget(LabeledEdit1);
        connect(LabeledEdit1, &QLineEdit::textChanged, this, &TCodeChooser::LabeledEdit1Change);
    }
    sourceLayout->addWidget(SourceBox);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnchose, btnchoseall, btnremove, btnclear}) buttons->addWidget(b);
    buttons->addStretch();
    auto* target = new QGroupBox(targetTitle, this);
    (new QVBoxLayout(target))->addWidget(TargetBox);
    layout->addWidget(source);
    layout->addLayout(buttons);
    layout->addWidget(target);
    connect(btnchose, &QPushButton::clicked, this, &TCodeChooser::btnchoseClick);
    connect(btnchoseall, &QPushButton::clicked, this, &TCodeChooser::btnchoseallClick);
    connect(btnremove, &QPushButton::clicked, this, &TCodeChooser::btnremoveClick);
    connect(btnclear, &QPushButton::clicked, this, &TCodeChooser::btnclearClick);
}

void TCodeChooser::SetSource(const QStringList& codes) {
    SourceBox->clear();
    // The target is cleared too, because a code left there from the last list could otherwise
    // stand in both.
    TargetBox->clear();
    SourceBox->addItems(codes);
}

// The codes come in target order, which is the order in which they were moved.
QStringList TCodeChooser::Chosen() const {
    QStringList codes;
    for (int i = 0; i < TargetBox->count(); ++i) codes << TargetBox->item(i)->text();
    return codes;
}

void TCodeChooser::btnchoseClick() {
    MoveCurrent(SourceBox, TargetBox);
}
void TCodeChooser::btnchoseallClick() {
    MoveAll(SourceBox, TargetBox);
}
void TCodeChooser::btnremoveClick() {
    MoveCurrent(TargetBox, SourceBox);
}
void TCodeChooser::btnclearClick() {
    MoveAll(TargetBox, SourceBox);
}

void TCodeChooser::LabeledEdit1Change(const QString& text) {
    SourceBox->clearSelection();
    // An empty text is contained in every code and would pick the first row, so it only clears the
    // selection.
    if (text.isEmpty()) return;
    // The match may lie anywhere in the code: with AB1 and B2 in the list, typing B stops at AB1.
    for (int i = 0; i < SourceBox->count(); ++i)
        if (SourceBox->item(i)->text().contains(text, Qt::CaseSensitive)) {
            SourceBox->setCurrentRow(i);
            return;
        }
}
