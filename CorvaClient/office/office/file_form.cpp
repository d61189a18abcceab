/*
 * Searches, previews, uploads, downloads and deletes shared files. Search gathers the filter, the
 * query fills qryFile, and the grid shows it; the row actions read the current row back from that
 * dataset. The bytes are kept apart from the rows: Sendpic hands them to the file service, and
 * Fetch brings them to the download folder under their stored name. Rights come from the main
 * window's actions, which grey the commands and are asked again when one runs.
 */
#include "CorvaClient/office/office/file_form.h"

#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/office/add_file_form.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/files/file_utils.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/protocol/rmo_helper.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

using namespace office;
using namespace modules;

namespace {

// Each extension keeps its dot, because Preview looks up a file's extension, dot included, in this
// one string.
const char* const kPictures = ".gif.jpg.jpeg.bmp.tif.png";

QList<TListGridColumn> FileColumns() {
    QList<TListGridColumn> columns = {
        {QStringLiteral("FileName"), QStringLiteral("文件名")},
        {QStringLiteral("AddUserName"), QStringLiteral("上传者")},
        {QStringLiteral("CreateTime"), QStringLiteral("上传时间"), QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("Remark"), QStringLiteral("说明描述")}};
    // The footer under the first column counts the listed files.
    columns[0].footer = FooterKind::Count;
    columns[0].footerPrefix = QStringLiteral("资料数：");
    // 操作 shows no value of its own, only the button of the row's actions;
    // the row's number carries it.
    TListGridColumn operate{QStringLiteral("Fileid"), QStringLiteral("操作")};
    operate.draw = [](const QString&) { return QString(); };
    operate.buttons = QStringList{QStringLiteral("▼")};
    columns << operate;
    return columns;
}

}  // namespace

// Built at the first call and then shared. The constructor and Describe both take it, so the
// window and its description list the same actions.
const querykit::ActionTable<TFileform>& TFileform::Actions() {
    using F = TFileform;
    // The file actions follow the main window's right-only actions.
    static const querykit::ActionTable<F> table = {
        {.name = "actfileQry", .caption = "查询", .run = &F::actfileQryExecute},
        {.name = "actaddfile", .caption = "上传资料", .run = &F::actaddfileExecute, .hint = "文件资料"},
        {.name = "actfiledown", .caption = "资料下载", .run = &F::actfiledownExecute, .hint = "文件资料"},
        {.name = "actfiledelete", .caption = "删除", .run = &F::actfiledeleteExecute, .hint = "文件资料"},
    };
    return table;
}

// Uses the same tables as the constructor; a column or action added there appears here as well.
modules::WindowDescription TFileform::Describe() {
    return {QStringLiteral("Fileform"),
            QStringLiteral("文件资料"),
            querykit::DescribeActions(Actions()),
            {querykit::DescribeGrid("gridMoney", FileColumns())}};
}

TFileform::TFileform(QWidget* parent) : TQueryForm(QStringLiteral("Fileform"), QStringLiteral("文件资料"), parent) {
    qryFile = GetAnQuery(QStringLiteral("qryfile"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // Needs the vertical layout created above, and runs before the tool bar is added so that the
    // filter stands on top.
    BuildFilterBar();
    AddActions(Actions());
    // Looked up by name, so this has to follow AddActions and the names must match those in the
    // table.
    actfileQry = Action(QStringLiteral("actfileQry"));
    actaddfile = Action(QStringLiteral("actaddfile"));
    actfiledown = Action(QStringLiteral("actfiledown"));
    actfiledelete = Action(QStringLiteral("actfiledelete"));
    layout->addWidget(AddToolBar({"actfileQry", "|", "actaddfile", "actfiledown", "actfiledelete"}));
    auto* body = new QHBoxLayout;
    gridMoney = AddGrid("gridMoney", FileColumns(), qryFile, QStringLiteral("qryFile"));
    auto* operations = NewNamed<QMenu>("pmfile", this);
    // The menu holds the same action objects as the tool bar, so EnableActions greys both at once.
    operations->addActions({actaddfile, actfiledown, actfiledelete});
    // The row given here only places the menu; the chosen action works on the grid's current row.
    connect(gridMoney, &TListGrid::cellButtonClicked, this, [this, operations](const QString& field, int row) {
        operations->popup(gridMoney->CellButtonRect(field, row, 0).bottomLeft());
    });
    // A view gets its selection model along with its data model, so this connection follows
    // AddGrid.
    connect(gridMoney->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFileform::Preview);
    preview = NewNamed<QLabel>("preview", this);
    preview->setFixedSize(240, 240);
    // The picture fills the square without keeping its proportions: one of 800 by 400 is drawn as
    // 240 by 240.
    preview->setScaledContents(true);
    preview->setFrameShape(QFrame::Box);
    // QLabel has no double-click signal, so eventFilter watches for it.
    preview->installEventFilter(this);
    body->addWidget(gridMoney, 1);
    body->addWidget(preview, 0, Qt::AlignTop);
    layout->addLayout(body, 1);
    // Opening a file and asking for a target go through these two callables, so either can be
    // exchanged without changing the actions.
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    askSaveFile = [this](const QString& proposed) { return QFileDialog::getSaveFileName(this, QString(), proposed); };
}

TFileform::~TFileform() {
    // The grid is released before the dataset closes, as it must not show rows that are going
    // away.
    gridMoney->SetDataSet(nullptr);
    qryFile->Close();
}

void TFileform::BuildFilterBar() {
    auto* bar = NewNamed<QWidget>("pnlfilter", this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    TInputLayout inputs(bar, grid);
    inputs.Add({
        controls::Choice("cbbuser", {}, 0, QStringLiteral("上传者")).Into(&cbbuser),
        controls::Edit("KeyEdit", QStringLiteral("文件名")).Into(&KeyEdit),
        controls::Date("datetime1", QStringLiteral("上传时间")).Into(&datetime1),
        controls::Date("datetime2", QStringLiteral("至")).Into(&datetime2),
        controls::Choice("cbbtype", {QStringLiteral("全部资料"), QStringLiteral("IC图片"), QStringLiteral("文档资料")})
            .Into(&cbbtype),
    });
    inputs.OnEnter([this] { actfileQryExecute(); });
    // The cast relies on the constructor having installed a QVBoxLayout on the window.
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

// The users and the rights are read when the window is about to show, not when it is built.
void TFileform::BeforeFormShow() {
    FillUserChoice(*this, cbbuser);
    EnableActions();
}

// The names here belong to the main window's actions, not to this window's own.
void TFileform::EnableActions() {
    actaddfile->setEnabled(MainActionEnabled("actUploadFile"));
    actfiledown->setEnabled(MainActionEnabled("actDownFile"));
    actfiledelete->setEnabled(MainActionEnabled("actDeleteFile"));
}

FileSearch TFileform::Search() const {
    FileSearch s;
    // The first choice means no filter by user. The type goes out as its index: 0 for everything,
    // 1 for pictures, 2 for documents.
    if (cbbuser->currentIndex() > 0) s.user = cbbuser->currentText();
    s.key = KeyEdit->text();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    s.type = cbbtype->currentIndex();
    return s;
}

void TFileform::actfileQryExecute() {
    // Closed first, so the former rows do not stay listed under a new filter if the query fails.
    qryFile->Close();
    try {
        QuerySql(FileQuerySql(Search()), qryFile);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, QStringLiteral("查询失败"), e);
    }
}

// Asks Active first, so a list that was never queried or failed to load counts as having no rows.
bool TFileform::HasRows() const {
    return qryFile->Active() && qryFile->RecordCount() > 0;
}

// Without a ClientRmoHelper the folder is empty and the result is the bare stored name, a relative
// path.
QString TFileform::LocalPath(const QString& storedName) const {
    const std::filesystem::path folder =
        ClientRmoHelper ? ClientRmoHelper->Client().DownloadFolder : std::filesystem::path();
    return QString::fromStdString((folder / storedName.toStdString()).string());
}

// Gives the local path, or an empty string once the user has been told why; callers just stop on
// an empty result.
QString TFileform::Fetch(const QString& storedName) {
    // The name becomes part of a local path, so it is checked before the service is asked for it.
    if (!IsStoredName(storedName)) {
        modules::ReportFailure(this, QStringLiteral("文件资料的存储名不合法，已拒绝：") + storedName);
        return {};
    }
    bool fetched = false;
    // An exception, a missing service and a plain false all end in the same message below.
    try {
        fetched = MainServices() && MainServices()->RecvPic(storedName);
    } catch (const std::exception&) {
    }
    if (!fetched) {
        modules::ReportFailure(this, QStringLiteral("下载失败，服务器上没有这个文件"));
        return {};
    }
    return LocalPath(storedName);
}

void TFileform::actaddfileExecute() {
    // Asked again here, because the action can be run from code and the right may have changed
    // since the window was shown.
    if (!MainActionEnabled("actUploadFile")) return;
    TAddfileform dialog;
    modules::RunModal(&dialog);
    if (dialog.modalResult != QDialog::Accepted) return;
    const QFileInfo file(dialog.fileedit->text().trimmed());
    SharedFile shared;
    shared.addUser = CurrentUserName;
    // The index counts from 0 and the stored kind from 1, so the first choice is saved as 1.
    shared.fileType = dialog.cbbtype->currentIndex() + 1;
    shared.fileName = file.fileName();
    shared.ext = StoredExtension(file.fileName()).value_or(QString());
    shared.remark = dialog.edtremark->text();
    // The content is the MD5 of the file's bytes, so equal files get the same value whatever their
    // names. Preview joins such a value with the extension to get the stored name.
    shared.content = QString::fromStdString(FileMD5Hex(file.absoluteFilePath().toStdString()));
    // The row names bytes the store holds, so it comes after them.
    try {
        if (!MainServices() || !MainServices()->Sendpic(file.absoluteFilePath()))
            return modules::ReportFailure(this, QStringLiteral("上传失败：文件服务没有收下这个文件"));
    } catch (const std::exception& e) {
        return modules::ReportFailure(this, QStringLiteral("上传失败：") + QString::fromStdString(e.what()));
    }
    // An empty reason means the insert went through; otherwise it holds the text to show.
    const QString reason =
        records::GuardedBatch({FileInsertSql(shared, QDateTime::currentDateTime())}).Try(*this).reason;
    if (!reason.isEmpty()) return modules::ReportFailure(this, QStringLiteral("上传失败：") + reason);
    modules::ShowMessage(this, QStringLiteral("上传成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
}

void TFileform::actfiledownExecute() {
    if (!HasRows() || !MainActionEnabled("actDownFile")) return;
    const int row = gridMoney->CurrentRow();
    // The target is asked for first, so a cancelled dialog costs no query and no transfer.
    const QString target = askSaveFile(CellText(*qryFile, row, "FileName"));
    if (target.isEmpty()) return;
    TClientDataSet ds;
    try {
        // The stored name is read anew by the file's number; if that row is gone, the download
        // ends below.
        QuerySql(FileLookupSql(CellText(*qryFile, row, "Fileid").toInt()), &ds);
    } catch (const std::exception& e) {
        return modules::ReportFailure(this, QStringLiteral("下载失败，") + QString::fromStdString(e.what()));
    }
    if (!ds.Active() || ds.IsEmpty()) return;
    ds.First();
    // Fields 0 and 1 together form the stored name, so the column order of FileLookupSql matters.
    const QString stored = QString::fromStdString(ds.Fields(0).AsString() + ds.Fields(1).AsString());
    const QString local = Fetch(stored);
    if (local.isEmpty()) return;
    bool written = false;
    // An existing target is left untouched. QFile::copy would refuse it as well, but this gives
    // the user the actual reason.
    if (QFile::exists(target))
        modules::ReportFailure(this, QStringLiteral("下载失败，目标文件已存在：") + target);
    else if (!(written = QFile::copy(local, target)))
        modules::ReportFailure(this, QStringLiteral("下载失败，无法写入：") + target);
    // The fetched copy goes whether or not the target was written. Preview fetches the file again
    // when it finds no local copy.
    QFile::remove(local);
    // Testing written first means the question appears only after a successful copy.
    if (written && modules::ShowMessage(this, QStringLiteral("需要打开该文件吗？"), QStringLiteral("请问"),
                                        modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        openFile(target);
}

void TFileform::actfiledeleteExecute() {
    if (!HasRows() || !MainActionEnabled("actDeleteFile")) return;
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    const int row = gridMoney->CurrentRow();
    // Read before the deletion, because the log entry needs the name and the new query replaces
    // the row.
    const QString name = CellText(*qryFile, row, "FileName");
    // The log entry joins the deleting statements, so all of them are sent in one batch.
    const QString reason =
        records::GuardedBatch(FileDeleteStatements(CellText(*qryFile, row, "Fileid").toInt())
                              << records::OperationLogSql(QStringLiteral("删除文件资料"),
                                                          QStringLiteral("文件名：") + name, QString(), 3))
            .Try(*this)
            .reason;
    if (!reason.isEmpty()) return modules::ReportFailure(this, QStringLiteral("删除失败：") + reason);
    actfileQryExecute();
}

// Runs on every change of the current row. The early returns leave both the shown picture and
// lastfilename alone, so the two keep belonging together.
void TFileform::Preview() {
    if (!HasRows()) return;
    const int row = gridMoney->CurrentRow();
    const QString ext = CellText(*qryFile, row, "Fileext").toLower();
    // The empty case needs its own test, since every string contains the empty one.
    if (ext.isEmpty() || !QString::fromLatin1(kPictures).contains(ext)) return;
    // The lower-case extension serves only the comparison; the stored name uses the extension as
    // the row has it.
    const QString stored = CellText(*qryFile, row, "FileContent") + CellText(*qryFile, row, "Fileext");
    QString local = IsStoredName(stored) ? LocalPath(stored) : QString();
    // A copy already in the download folder is used again, which saves a transfer when moving back
    // and forth between rows.
    if (!local.isEmpty() && !QFile::exists(local)) local = Fetch(stored);
    if (local.isEmpty()) return;
    preview->setPixmap(QPixmap(local));
    lastfilename = local;
}

// Opens the last previewed file, and nothing until a first one has been shown. The event is still
// passed on to the base class, which decides whether it goes further.
bool TFileform::eventFilter(QObject* watched, QEvent* event) {
    if (watched == preview && event->type() == QEvent::MouseButtonDblClick && !lastfilename.trimmed().isEmpty())
        openFile(lastfilename);
    return Tbaseform::eventFilter(watched, event);
}

static modules::ModuleRegistration registration(QStringLiteral("TFileform"),
                                                [](QWidget* owner) { return new TFileform(owner); });
// Registers the description under the same name as the window, next to the function that creates
// it.
static modules::CatalogRegistration catalog(QStringLiteral("TFileform"), &TFileform::Describe);
