/*
 * Edits or shows one entry, with all behaviour in the base class; the two derived forms choose the
 * book, the object name and the caption. The caller sets id, and calls ShowOnly if wanted, before
 * the window is shown, because showEvent is what loads the entry. Saving checks the texts, asks
 * the user and sends one statement; the caller then reads modalResult to learn whether anything
 * was saved.
 */
#include "CorvaClient/office/office/entry_edit_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace office;
using namespace modules;

TEntryEditForm::TEntryEditForm(Book book, QWidget* parent) : Tbaseform(parent), book_(book) {
    setWindowFlags(Qt::Dialog);
    FormCreate();
    const bool plans = book == Book::Plans;
    auto* form = new QFormLayout(this);
    lbltitle = new QLineEdit(this);
    lbltitle->setObjectName(QStringLiteral("lbltitle"));
    lbltitle->setMaxLength(50);
    redtContent = NewMemo(this, "redtContent", 5000);
    redtContent->setMinimumHeight(200);
    chkprivate = new QCheckBox(QStringLiteral("私密"), this);
    chkprivate->setObjectName(QStringLiteral("chkprivate"));
    date1 = NewDateEdit(this, "date1", QDate::currentDate());
    form->addRow(plans ? QStringLiteral("计划标题：") : QStringLiteral("主题："), lbltitle);
    if (!plans) form->addRow(QStringLiteral("日期："), date1);
    // The date field exists for plans too, only hidden, so Typed and ShowOnly can use it without
    // asking for the book.
    date1->setVisible(!plans);
    form->addRow(plans ? QStringLiteral("计划内容：") : QStringLiteral("内容："), redtContent);
    form->addRow(chkprivate);
    SaveBtn = NewNamed<QPushButton>("SaveBtn", QStringLiteral("保存"), this);
    CloseBtn = NewNamed<QPushButton>("CloseBtn", QStringLiteral("关闭"), this);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(SaveBtn);
    row->addWidget(CloseBtn);
    form->addRow(row);
    // A refused, cancelled or failed save leaves the window open with the typed text still in it.
    connect(SaveBtn, &QPushButton::clicked, this, [this] {
        if (SaveBtnClick()) close();
    });
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
}

TNewPlanForm::TNewPlanForm(QWidget* parent) : TEntryEditForm(Book::Plans, parent) {
    setObjectName(QStringLiteral("NewPlanForm"));
    setWindowTitle(QStringLiteral("撰写计划"));
}

TNewScheForm::TNewScheForm(QWidget* parent) : TEntryEditForm(Book::Schedule, parent) {
    setObjectName(QStringLiteral("NewScheForm"));
    setWindowTitle(QStringLiteral("撰写日程"));
}

void TEntryEditForm::ShowOnly(const QString& caption) {
    setWindowTitle(caption);
    lbltitle->setReadOnly(true);
    redtContent->setReadOnly(true);
    // A check box has no read-only mode, so it is disabled instead.
    chkprivate->setEnabled(false);
    date1->setReadOnly(true);
    SaveBtn->hide();
}

void TEntryEditForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // Qt does not support exceptions leaving an event handler, so failures of FormShow and Load
    // end here.
    try {
        FormShow();
        // A window can be shown more than once; loaded_ keeps a later show from overwriting what
        // was typed.
        if (id > 0 && !loaded_) Load();
    } catch (const std::exception& e) {
        modules::ReportFailure(this, QStringLiteral("读取失败"), e);
    }
}

void TEntryEditForm::Load() {
    // Set before the query, so a read that fails is not repeated at the next show.
    loaded_ = true;
    TClientDataSet ds;
    QuerySql(EntryLoadSql(book_, id), &ds);
    if (!ds.Active() || ds.IsEmpty()) return;
    ds.First();
    lbltitle->setText(QString::fromStdString(ds.FieldByName("title").AsString()));
    redtContent->setPlainText(QString::fromStdString(ds.FieldByName("content").AsString()));
    chkprivate->setChecked(ds.FieldByName("isprivate").AsBoolean());
    // Plans never ask for ScheDate, and a schedule entry without a date keeps the current day set
    // in the constructor.
    if (book_ == Book::Schedule && !ds.FieldByName("ScheDate").IsNull()) {
        const rd::DateTime::Parts day = ds.FieldByName("ScheDate").AsDateTime().ToParts();
        date1->setDate(QDate(day.year, day.month, day.day));
    }
}

// The id goes along unchanged, 0 for a new entry, and the texts are not trimmed, although
// SaveBtnClick trims them for its checks.
Entry TEntryEditForm::Typed() const {
    return {id, lbltitle->text(), redtContent->toPlainText(), chkprivate->isChecked(), date1->date()};
}

// Returns false so that a check can warn, move the focus and leave SaveBtnClick in one statement.
bool TEntryEditForm::Refuse(const QString& text, QWidget* focus) {
    modules::ShowMessage(this, text, QStringLiteral("提示"), modules::MsgIcon::Warning);
    focus->setFocus();
    return false;
}

bool TEntryEditForm::SaveBtnClick() {
    // Blanks alone count as empty: a title of three spaces is refused. The title is checked first,
    // so only one warning shows at a time.
    if (lbltitle->text().trimmed().isEmpty()) return Refuse(QStringLiteral("标题不能为空"), lbltitle);
    if (redtContent->toPlainText().trimmed().isEmpty()) return Refuse(QStringLiteral("内容不能为空"), redtContent);
    if (!modules::ShowMessage(this, QStringLiteral("确定要保存吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return false;
    // When Send answers false, modalResult stays 0 and the calling list sees no accepted change.
    if (!records::GuardedBatch({EntrySaveSql(book_, Typed(), CurrentUserId, CurrentUserName)})
             .Send(*this, QStringLiteral("保存失败")))
        return false;
    modalResult = QDialog::Accepted;
    return true;
}

// These statics are built at program start and tie each class name to a function that creates its
// window.
static modules::ModuleRegistration plans(QStringLiteral("TNewPlanForm"),
                                         [](QWidget* owner) { return new TNewPlanForm(owner); });
static modules::ModuleRegistration schedule(QStringLiteral("TNewScheForm"),
                                            [](QWidget* owner) { return new TNewScheForm(owner); });
