/*
 * Lists the announcements in a grid and lets the user add, change and delete them, by button or in
 * the grid itself. A button handler takes its text from the dialog through Edit where one is
 * needed and passes the statement to Send, which writes it and searches the list again. A text
 * typed into the grid is written by the grid's own callback, which puts off the new search. Rows
 * are addressed by the ID found in qrygaongao at the grid's row number, so grid and data set have
 * to stay in step.
 */
#include "CorvaClient/office/office/gonggao_frm.h"

#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/office/office/office_sql.h"
#include "remotedata/dataset/client_data_set.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace modules;
using namespace office;

Taddgongaoform::Taddgongaoform(QWidget* parent) : Tbaseform(parent) {
    setWindowFlags(Qt::Dialog);
    setObjectName(QStringLiteral("addgongaoform"));
    setWindowTitle(QStringLiteral("编辑公告"));
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    Remark = NewMemo(this, "Remark", 5000);
    Remark->setMinimumHeight(160);
    layout->addWidget(Remark, 1);
    btnsave = NewNamed<QPushButton>("btnsave", QStringLiteral("保 存"), this);
    layout->addWidget(btnsave, 0, Qt::AlignRight);
    // The result is set before closing because Edit reads it afterwards; a dialog closed any other
    // way keeps 0, which counts as cancelled.
    connect(btnsave, &QPushButton::clicked, this, [this] {
        modalResult = QDialog::Accepted;
        close();
    });
}

Tgonggaofrm::Tgonggaofrm(QWidget* parent)
    : TQueryForm(QStringLiteral("gonggaofrm"), QStringLiteral("公告管理"), parent) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    qrygaongao = GetAnQuery(QStringLiteral("qrygaongao"));
    auto* layout = new QHBoxLayout(this);
    grid = AddGrid("grid",
                   {{QStringLiteral("Content"), QStringLiteral("内容")},
                    {QStringLiteral("createtime"), QStringLiteral("添加时间"), QStringLiteral("yyyy-mm-dd hh:nn")}},
                   qrygaongao, QString());
    layout->addWidget(grid, 1);
    layout->addLayout(AddButtons(
        Qt::Vertical,
        {controls::Button("btnadd", QStringLiteral("添 加")).Into(&btnadd).OnClick([this] { AddClick(); }),
         controls::Button("btnmodify", QStringLiteral("修 改")).Into(&btnmodify).OnClick([this] { ModifyClick(); }),
         controls::Button("btndelete", QStringLiteral("删 除")).Into(&btndelete).OnClick([this] { DeleteClick(); })}));
    // The grid itself takes a changed text and deletes its current row, as
    // 修 改 and 删 除 do; the list is searched again once the editor closed.
    grid->SetEditableColumns({QStringLiteral("Content")}, [this](int row, const QString&, const QString& text) {
        const bool stored = records::GuardedBatch()
                                .Add(AnnouncementUpdateSql(CellText(*qrygaongao, row, "ID").toInt(), text))
                                .Send(*this, QStringLiteral("修改失败"));
        // Queued, because a search reloads the data set while the grid is still inside this
        // callback. It runs after a failed write too, so the list shows what is stored.
        QMetaObject::invokeMethod(this, &Tgonggaofrm::Query, Qt::QueuedConnection);
        return stored;
    });
    grid->SetRowDelete([this](int) {
        // The question belongs to this path alone: btndelete calls DeleteClick directly and
        // deletes without asking.
        if (modules::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("请问"),
                                 modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
            DeleteClick();
    });
}

Tgonggaofrm::~Tgonggaofrm() {
    // The grid lets go of the data set before it is closed, so it no longer draws from it while
    // the window is torn down.
    grid->SetDataSet(nullptr);
    qrygaongao->Close();
}

void Tgonggaofrm::Query() {
    Search(qrygaongao, AnnouncementListSql());
}

bool Tgonggaofrm::HasRows() const {
    return qrygaongao->Active() && qrygaongao->RecordCount() > 0;
}

std::optional<QString> Tgonggaofrm::Edit(const QString& text) {
    Taddgongaoform dialog;
    dialog.Remark->setPlainText(text);
    modules::RunModal(&dialog);
    // Cancelling gives nullopt, while an emptied text that was saved comes back as an empty string
    // and still counts as an answer.
    if (dialog.modalResult != QDialog::Accepted) return std::nullopt;
    return dialog.Remark->toPlainText();
}

void Tgonggaofrm::Send(const QString& statement, const QString& what) {
    // The outcome is not looked at: the list is searched again after a failure as well, which also
    // shows what others changed meanwhile.
    records::GuardedBatch().Add(statement).Send(*this, what);
    Query();
}

void Tgonggaofrm::AddClick() {
    const std::optional<QString> text = Edit(QString());
    if (text) Send(AnnouncementInsertSql(*text), QStringLiteral("添加失败"));
}

void Tgonggaofrm::ModifyClick() {
    if (!HasRows()) return;
    const int row = grid->CurrentRow();
    // The comparison uses the text the list last loaded, not the one now in the table, so saving
    // an untouched text cannot overwrite a colleague's newer one.
    const QString before = CellText(*qrygaongao, row, "Content");
    const std::optional<QString> text = Edit(before);
    // Only a changed text is written.
    if (text && *text != before)
        Send(AnnouncementUpdateSql(CellText(*qrygaongao, row, "ID").toInt(), *text), QStringLiteral("修改失败"));
}

void Tgonggaofrm::DeleteClick() {
    if (!HasRows()) return;
    Send(AnnouncementDeleteSql(CellText(*qrygaongao, grid->CurrentRow(), "ID").toInt()), QStringLiteral("删除失败"));
}

static modules::ModuleRegistration registration(QStringLiteral("Tgonggaofrm"),
                                                [](QWidget* owner) { return new Tgonggaofrm(owner); });
