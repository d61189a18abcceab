/*
 * Shows one schedule entry with its review and, when opened for review, writes the comment back.
 * The caller sets id and calls ShowOnly or ForReview before showing the window, since showEvent
 * loads the entry and then looks at whether the comment field is read-only to decide if the
 * reviewer's name and today's date go in. SaveBtnClick writes what the fields hold at that moment.
 */
#include "CorvaClient/office/office/sche_detail_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/office/office_sql.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace office;
using namespace modules;

namespace {

// A null field gives an invalid QDate, which Load uses to recognise an entry without a review
// date.
QDate DateOf(const TClientDataSet& ds, const char* field) {
    if (ds.FieldByName(field).IsNull()) return {};
    const rd::DateTime::Parts p = ds.FieldByName(field).AsDateTime().ToParts();
    return QDate(p.year, p.month, p.day);
}

}  // namespace

TScheDetailForm::TScheDetailForm(QWidget* parent) : Tbaseform(parent) {
    setWindowFlags(Qt::Dialog);
    setObjectName(QStringLiteral("ScheDetailForm"));
    setWindowTitle(QStringLiteral("日程详细"));
    FormCreate();
    auto* form = new QFormLayout(this);
    edttitle = new QLineEdit(this);
    edttitle->setObjectName(QStringLiteral("edttitle"));
    edttitle->setReadOnly(true);
    redtContent = NewMemo(this, "redtContent", 8000);
    redtContent->setReadOnly(true);
    date1 = NewDateEdit(this, "date1", QDate::currentDate());
    date1->setReadOnly(true);
    redtmark = NewMemo(this, "redtmark", 5000);
    edtmarker = new QLineEdit(this);
    edtmarker->setObjectName(QStringLiteral("edtmarker"));
    edtmarker->setReadOnly(true);
    markdate = NewDateEdit(this, "markdate", QDate::currentDate());
    form->addRow(QStringLiteral("主题："), edttitle);
    form->addRow(QStringLiteral("内容："), redtContent);
    form->addRow(QStringLiteral("日期："), date1);
    form->addRow(QStringLiteral("批阅内容："), redtmark);
    form->addRow(QStringLiteral("批阅人："), edtmarker);
    form->addRow(QStringLiteral("批阅日期："), markdate);
    form->addRow(SaveCancelRow(this, SaveBtn, CloseBtn, [this] { return SaveBtnClick(); }));
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setText(QStringLiteral("关闭"));
}

void TScheDetailForm::ShowOnly() {
    setWindowTitle(QStringLiteral("日程详细"));
    redtmark->setReadOnly(true);
    markdate->setReadOnly(true);
    SaveBtn->hide();
}

void TScheDetailForm::ForReview() {
    setWindowTitle(QStringLiteral("日程批阅"));
    // The comment field stays editable, and showEvent takes that as the sign of a review.
    markdate->setReadOnly(true);
}

void TScheDetailForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // Exceptions are caught here because they must not travel out of an event handler into Qt.
    try {
        FormShow();
        // A window can be shown more than once; loading again would overwrite a comment being
        // typed.
        if (id > 0 && !loaded_) Load();
    } catch (const std::exception& e) {
        modules::ReportFailure(this, QStringLiteral("读取失败"), e);
    }
    // Comes after Load, so the present reviewer replaces the one stored by an earlier review.
    if (!redtmark->isReadOnly()) {
        edtmarker->setText(CurrentUserName);
        markdate->setDate(QDate::currentDate());
        redtmark->setFocus();
    }
}

void TScheDetailForm::Load() {
    // Set before the query, so a failed load is reported once and not tried again at the next
    // show.
    loaded_ = true;
    TClientDataSet ds;
    QuerySql(ReviewLoadSql(id), &ds);
    if (!ds.Active() || ds.IsEmpty()) return;
    ds.First();
    auto text = [&](const char* field) { return QString::fromStdString(ds.FieldByName(field).AsString()); };
    edttitle->setText(text("title"));
    redtContent->setPlainText(text("content"));
    date1->setDate(DateOf(ds, "ScheDate"));
    redtmark->setPlainText(text("MarkContent"));
    edtmarker->setText(text("Marker"));
    // An entry not yet reviewed has no MarkTime and keeps the current date from the constructor.
    if (const QDate marked = DateOf(ds, "MarkTime"); marked.isValid()) markdate->setDate(marked);
}

bool TScheDetailForm::SaveBtnClick() {
    // On failure modalResult keeps its value and false is returned, so the caller does not take
    // the review as saved.
    if (!records::GuardedBatch({ReviewSaveSql(id, redtmark->toPlainText(), edtmarker->text(), markdate->date())})
             .Send(*this, QStringLiteral("保存失败")))
        return false;
    modalResult = QDialog::Accepted;
    return true;
}
