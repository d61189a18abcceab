#include "CorvaClient/office/office/file_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/office/add_file_form.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

using namespace office;
using namespace corva;

namespace {

const char* const kPictures = ".gif.jpg.jpeg.bmp.tif.png";

}  // namespace

TFileform::TFileform(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("Fileform"));
    setWindowTitle(QStringLiteral("文件资料"));
    FormCreate();
    qryFile = GetAnQuery(QStringLiteral("qryfile"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildFilterBar();
    BuildActions();
    auto* body = new QHBoxLayout;
    gridMoney = new TListGrid(QStringLiteral("gridMoney"), this);
    QList<TListGridColumn> columns = {
        {QStringLiteral("FileName"), QStringLiteral("文件名")},
        {QStringLiteral("AddUserName"), QStringLiteral("上传者")},
        {QStringLiteral("CreateTime"), QStringLiteral("上传时间"), QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("Remark"), QStringLiteral("说明描述")}};
    columns[0].footer = FooterKind::Count;
    columns[0].footerPrefix = QStringLiteral("资料数：");
    gridMoney->SetColumns(columns);
    gridMoney->SetDataSet(qryFile);
    gridMoney->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridMoney->View(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.setToolTip(QStringLiteral("文件资料"));
        menu.addActions({actaddfile, actfiledown, actfiledelete});
        menu.exec(gridMoney->View()->viewport()->mapToGlobal(at));
    });
    connect(gridMoney->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFileform::Preview);
    preview = new QLabel(this);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setFixedSize(240, 240);
    preview->setScaledContents(true);
    preview->setFrameShape(QFrame::Box);
    preview->installEventFilter(this);
    body->addWidget(gridMoney, 1);
    body->addWidget(preview, 0, Qt::AlignTop);
    layout->addLayout(body, 1);
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    askSaveFile = [this](const QString& proposed) { return QFileDialog::getSaveFileName(this, QString(), proposed); };
    gridMoney->RestoreLayout(QStringLiteral("qryFile"));
}

TFileform::~TFileform() {
    gridMoney->SaveLayout(QStringLiteral("qryFile"));
    gridMoney->SetDataSet(nullptr);
    qryFile->Close();
}

void TFileform::BuildFilterBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlfilter"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    cbbuser = new QComboBox(bar);
    cbbuser->setObjectName(QStringLiteral("cbbuser"));
    KeyEdit = new QLineEdit(bar);
    KeyEdit->setObjectName(QStringLiteral("KeyEdit"));
    datetime1 = NewDateEdit(bar, "datetime1", QDate::currentDate());
    datetime2 = NewDateEdit(bar, "datetime2", QDate::currentDate());
    cbbtype =
        NewChoice(bar, "cbbtype", {QStringLiteral("全部资料"), QStringLiteral("IC图片"), QStringLiteral("文档资料")});
    row->addWidget(new QLabel(QStringLiteral("上传者"), bar));
    row->addWidget(cbbuser);
    row->addWidget(new QLabel(QStringLiteral("文件名"), bar));
    row->addWidget(KeyEdit, 1);
    row->addWidget(new QLabel(QStringLiteral("上传时间"), bar));
    row->addWidget(datetime1);
    row->addWidget(new QLabel(QStringLiteral("至"), bar));
    row->addWidget(datetime2);
    row->addWidget(cbbtype);
    RunOnEnter(KeyEdit, [this] { actfileQryExecute(); });
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void TFileform::BuildActions() {
    auto* bar = new QToolBar(this);
    auto make = [&](const char* name, const QString& caption, void (TFileform::*slot)()) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        bar->addAction(action);
        return action;
    };
    actfileQry = make("actfileQry", QStringLiteral("查询"), &TFileform::actfileQryExecute);
    actaddfile = make("actaddfile", QStringLiteral("上传资料"), &TFileform::actaddfileExecute);
    actfiledown = make("actfiledown", QStringLiteral("资料下载"), &TFileform::actfiledownExecute);
    actfiledelete = make("actfiledelete", QStringLiteral("删除"), &TFileform::actfiledeleteExecute);
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void TFileform::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    try {
        FormShow();
    } catch (const std::exception&) {
        // The window works with its own captions when the lists cannot be read.
    }
    FillUserChoice(*this, cbbuser);
    EnableActions();
}

void TFileform::EnableActions() {
    actaddfile->setEnabled(MainActionEnabled("actUploadFile"));
    actfiledown->setEnabled(MainActionEnabled("actDownFile"));
    actfiledelete->setEnabled(MainActionEnabled("actDeleteFile"));
}

void TFileform::Fail(const QString& text) {
    shell::ShowMessage(this, text, QStringLiteral("错误"), shell::MsgIcon::Error);
}

FileSearch TFileform::Search() const {
    FileSearch s;
    if (cbbuser->currentIndex() > 0) s.user = cbbuser->currentText();
    s.key = KeyEdit->text();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    s.type = cbbtype->currentIndex();
    return s;
}

void TFileform::actfileQryExecute() {
    qryFile->Close();
    try {
        QuerySql(FileQuerySql(Search()), qryFile);
    } catch (const std::exception& e) {
        Fail(QStringLiteral("查询失败：") + QString::fromStdString(e.what()));
    }
}

bool TFileform::HasRows() const {
    return qryFile->Active() && qryFile->RecordCount() > 0;
}

QString TFileform::LocalPath(const QString& storedName) const {
    const std::filesystem::path folder =
        ClientRmoHelper ? ClientRmoHelper->Client().DownloadFolder : std::filesystem::path();
    return QString::fromStdString((folder / storedName.toStdString()).string());
}

QString TFileform::Fetch(const QString& storedName) {
    if (!IsStoredName(storedName)) {
        Fail(QStringLiteral("文件资料的存储名不合法，已拒绝：") + storedName);
        return {};
    }
    bool fetched = false;
    try {
        fetched = MainServices() && MainServices()->RecvPic(storedName);
    } catch (const std::exception&) {
    }
    if (!fetched) {
        Fail(QStringLiteral("下载失败，服务器上没有这个文件"));
        return {};
    }
    return LocalPath(storedName);
}

void TFileform::actaddfileExecute() {
    if (!MainActionEnabled("actUploadFile")) return;
    TAddfileform dialog;
    shell::RunModal(&dialog);
    if (dialog.modalResult != QDialog::Accepted) return;
    const QFileInfo file(dialog.fileedit->text().trimmed());
    SharedFile shared;
    shared.addUser = CurrentUserName;
    shared.fileType = dialog.cbbtype->currentIndex() + 1;
    shared.fileName = file.fileName();
    shared.ext = StoredExtension(file.fileName()).value_or(QString());
    shared.remark = dialog.edtremark->text();
    shared.content = QString::fromStdString(FileMD5Hex(file.absoluteFilePath().toStdString()));
    // The row names bytes the store holds, so it comes after them.
    try {
        if (!MainServices() || !MainServices()->Sendpic(file.absoluteFilePath()))
            return Fail(QStringLiteral("上传失败：文件服务没有收下这个文件"));
    } catch (const std::exception& e) {
        return Fail(QStringLiteral("上传失败：") + QString::fromStdString(e.what()));
    }
    const QString reason = SendBatch(*this, {FileInsertSql(shared, QDateTime::currentDateTime())});
    if (!reason.isEmpty()) return Fail(QStringLiteral("上传失败：") + reason);
    shell::ShowMessage(this, QStringLiteral("上传成功"), QStringLiteral("提示"), shell::MsgIcon::Information);
}

void TFileform::actfiledownExecute() {
    if (!HasRows() || !MainActionEnabled("actDownFile")) return;
    const int row = gridMoney->CurrentRow();
    const QString target = askSaveFile(CellText(*qryFile, row, "FileName"));
    if (target.isEmpty()) return;
    TClientDataSet ds;
    try {
        QuerySql(FileLookupSql(CellText(*qryFile, row, "Fileid").toInt()), &ds);
    } catch (const std::exception& e) {
        return Fail(QStringLiteral("下载失败，") + QString::fromStdString(e.what()));
    }
    if (!ds.Active() || ds.IsEmpty()) return;
    ds.First();
    const QString stored = QString::fromStdString(ds.Fields(0).AsString() + ds.Fields(1).AsString());
    const QString local = Fetch(stored);
    if (local.isEmpty()) return;
    bool written = false;
    if (QFile::exists(target))
        Fail(QStringLiteral("下载失败，目标文件已存在：") + target);
    else if (!(written = QFile::copy(local, target)))
        Fail(QStringLiteral("下载失败，无法写入：") + target);
    QFile::remove(local);
    if (written && shell::ShowMessage(this, QStringLiteral("需要打开该文件吗？"), QStringLiteral("请问"),
                                      shell::MsgIcon::Question, shell::MsgButtons::OkCancel))
        openFile(target);
}

void TFileform::actfiledeleteExecute() {
    if (!HasRows() || !MainActionEnabled("actDeleteFile")) return;
    if (!shell::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("请问"), shell::MsgIcon::Question,
                            shell::MsgButtons::OkCancel))
        return;
    const int row = gridMoney->CurrentRow();
    const QString name = CellText(*qryFile, row, "FileName");
    const QString reason = SendBatch(*this, FileDeleteStatements(CellText(*qryFile, row, "Fileid").toInt()));
    if (!reason.isEmpty()) return Fail(QStringLiteral("删除失败：") + reason);
    LogAfter(*this, QStringLiteral("删除文件资料"), QStringLiteral("文件名：") + name, QString(), 3);
    actfileQryExecute();
}

void TFileform::Preview() {
    if (!HasRows()) return;
    const int row = gridMoney->CurrentRow();
    const QString ext = CellText(*qryFile, row, "Fileext").toLower();
    if (ext.isEmpty() || !QString::fromLatin1(kPictures).contains(ext)) return;
    const QString stored = CellText(*qryFile, row, "FileContent") + CellText(*qryFile, row, "Fileext");
    QString local = IsStoredName(stored) ? LocalPath(stored) : QString();
    if (!local.isEmpty() && !QFile::exists(local)) local = Fetch(stored);
    if (local.isEmpty()) return;
    preview->setPixmap(QPixmap(local));
    lastfilename = local;
}

bool TFileform::eventFilter(QObject* watched, QEvent* event) {
    if (watched == preview && event->type() == QEvent::MouseButtonDblClick && !lastfilename.trimmed().isEmpty())
        openFile(lastfilename);
    return Tbaseform::eventFilter(watched, event);
}

static shell::ModuleRegistration registration(QStringLiteral("TFileform"),
                                              [](QWidget* owner) { return new TFileform(owner); });
