// Print templates kept in PrintTemplate and mirrored beside the client, and
// the services module windows call on the main window: waybill printing,
// file upload and download, marketplace tabs.
#include "CorvaClient/shell/main_form.h"

#include "CorvaClient/shell/client_config.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/protocol/file_trans.h"
#include "remotedata/files/file_utils.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "remotedata/protocol/rmo_helper.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QDate>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace {

// The parts are joined without a separator, so ProgramFolder() has to end with one.
QString AppFile(const QString& name) {
    return modules::ProgramFolder() + name;
}

QString Md5Of(const QString& path) {
    return QString::fromStdString(FileMD5Hex(path.toStdString()));
}

// False with the reason in `error` when the file could not be written whole.
bool WriteBase64(const QString& path, const std::string& base64, QString& error) {
    QFile file(path);
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(base64));
    // QFile buffers its output, so a full disk may show only at the flush. The file is truncated
    // on opening, so a failure can leave it empty or incomplete.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

// Brings the local XML file in line with the shared template, opens it in the designer and stores
// it as a new row if its MD5 has changed. setid and md5 describe the row the design started from;
// they stay 0 and empty when no row was found.
void TMainForm::DesignPrintTemplate(const QString& item) {
    const QString path = AppFile(item + QStringLiteral(".xml"));
    TClientDataSet* qry = GetAnQuery(QStringLiteral("tmpqry"));
    qry->Close();
    int setid = 0;
    QString md5;
    // A stale local file must not reach the designer: saving it afterwards
    // would replace the newer shared template with it.
    QString error;
    // On false the caller must return at once; the query is already closed and the user has been
    // told.
    const auto refresh = [&](const std::string& base64) {
        if (WriteBase64(path, base64, error)) return true;
        qry->Close();
        modules::ShowMessage(this,
                             QStringLiteral("打印模板文件无法更新，不能设计：") + path + QStringLiteral("\n") + error,
                             QStringLiteral("错误"), modules::MsgIcon::Error);
        return false;
    };
    if (QFileInfo::exists(path)) {
        // Only the checksum is fetched at first. The template body follows in a second query when
        // the local file differs, so an up-to-date copy costs no transfer.
        QuerySql(QStringLiteral("select setid,md5 from PrintTemplate where printitem='%1'").arg(item), qry);
        if (!qry->Active() || qry->IsEmpty()) {
            modules::ShowMessage(this, QStringLiteral("读取打印模板失败"), QStringLiteral("警告"),
                                 modules::MsgIcon::Warning);
        } else {
            qry->First();
            md5 = QString::fromStdString(qry->Fields(1).AsString());
            setid = qry->Fields(0).AsInteger();
            // Hex digits may be stored in either case, so both sides are lowered before comparing.
            if (Md5Of(path).toLower() != md5.toLower()) {
                qry->Close();
                QuerySql(QStringLiteral("select Template from printTemplate where Printitem='%1'").arg(item), qry);
                if (!qry->IsEmpty()) {
                    qry->First();
                    if (!refresh(qry->Fields(0).AsString())) return;
                }
            }
        }
    } else {
        // Without a local copy the body is needed anyway, so one query fetches everything. If the
        // table has no row either, the designer is given a path at which no file exists yet.
        QuerySql(QStringLiteral("select setid,md5,[Template] from printTemplate where Printitem='%1'").arg(item), qry);
        if (qry->Active() && !qry->IsEmpty()) {
            qry->First();
            if (!refresh(qry->Fields(2).AsString())) return;
            setid = qry->Fields(0).AsInteger();
            md5 = QString::fromStdString(qry->Fields(1).AsString());
        }
    }
    modules::DesignReport(path);
    // An empty md5 differs from any digest, so a file designed without a known row is stored as
    // well. If the designer left no file, nothing is written.
    if (QFileInfo::exists(path) && Md5Of(path) != md5) {
        try {
            qry->Close();
            // The condition 1=2 matches no row; the query only supplies the fields for the
            // appended record.
            QuerySql(QStringLiteral("select PrintItem,[Template],MD5 from printTemplate where 1=2"), qry);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("template file unreadable");
            qry->Append();
            qry->FieldByName("PrintItem").SetAsString(item.toStdString());
            // The body is stored as Base64, which WriteBase64 reverses, but the MD5 is taken from
            // the raw file. That lets a later design compare it directly with the local copy.
            qry->FieldByName("Template").SetAsString(file.readAll().toBase64().toStdString());
            qry->FieldByName("MD5").SetAsString(Md5Of(path).toStdString());
            qry->Post();
            // The old row goes only after the new one was posted, so an exception on the way skips
            // this delete and leaves the former template in the table.
            if (setid > 0) ExecAnSql(QStringLiteral("delete from PrintTemplate where setid=%1").arg(setid));
        } catch (const std::exception&) {
            // Whatever was written stays; the next design compares again.
        }
    }
    qry->Close();
}

// Writes the waybill's values to an XML data file and prints it with the template at modename,
// which is a file path. A missing template is reported to the user, whereas a data file that
// cannot be opened raises an exception for the caller.
void TMainForm::PrintExpress(const QString& customer, const QString& customerlinkman, const QString& customeraddress,
                             const QString& customertel, const QString& modename, const QString& NumAmount,
                             const QString& BigAmount, const QString& Remark) {
    if (!QFileInfo::exists(modename)) {
        modules::ShowMessage(this, QStringLiteral("读取打印模板失败"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return;
    }
    const QDate today = QDate::currentDate();
    // These names become the XML elements, whose spelling is case-sensitive, so renaming one
    // breaks templates that refer to it. Month and day carry no leading zero: March gives "3" here
    // but "03" within "today".
    const std::pair<const char*, QString> elements[] = {
        {"MycompanyName", CompanyProfile.CompanyName},
        {"MycompanyEngName", CompanyProfile.CompanyEngName},
        {"MyAddress", CompanyProfile.Address},
        {"MyTel", CompanyProfile.Telephone},
        {"MyFax", CompanyProfile.Fax},
        {"MyWebSite", CompanyProfile.Homepage},
        {"mylinkman", CurrentUserName},
        {"Customer", customer},
        {"CustomerLinkMan", customerlinkman},
        {"Customertel", customertel},
        {"CustomerAddress", customeraddress},
        {"NumAmount", NumAmount},
        {"BigAmount", BigAmount},
        {"Remark", Remark},
        {"today", today.toString(QStringLiteral("yyyy-MM-dd"))},
        {"year", QString::number(today.year())},
        {"month", QString::number(today.month())},
        {"day", QString::number(today.day())},
    };
    QDomDocument doc;
    doc.appendChild(
        doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("Root"));
    doc.appendChild(root);
    for (const auto& [name, value] : elements) {
        QDomElement element = doc.createElement(QLatin1String(name));
        // As a text node the value is escaped when the document is written, so "&" or "<" in a
        // customer's name keeps the XML well formed.
        element.appendChild(doc.createTextNode(value));
        root.appendChild(element);
    }
    // The name is fixed, so each print overwrites the data of the one before.
    const QString dataPath = AppFile(QStringLiteral("expresspro.xml"));
    QFile file(dataPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + dataPath.toStdString());
    file.write(doc.toByteArray());
    // Closing writes out the buffered data, which must be on disk before ReportPrint is given the
    // path.
    file.close();
    modules::ReportPrint(modename, QStringLiteral("pmodel;pproduct"), dataPath);
}

bool TMainForm::Sendpic(const QString& filename) {
    const std::string path = filename.toStdString();
    FileTrans record;
    record.Filesize = static_cast<uint64_t>(FileSizeByFind(path));
    // The record carries the MD5 of the content as its name, so the original file name is not part
    // of it and equal files get equal names.
    record.Filename = FileMD5Hex(path);
    const QString suffix = QFileInfo(filename).suffix();
    // The extension includes its dot and is cut to five characters: "jpeg" becomes ".jpeg",
    // "backup" becomes ".back". A file without a suffix sends an empty one.
    record.Fileext = suffix.isEmpty() ? std::string() : ("." + suffix).left(5).toStdString();
    return ClientRmoHelper->Client().UploadFile(std::filesystem::path(path), record);
}

bool TMainForm::RecvPic(const QString& Filename) {
    return ClientRmoHelper->Client().DownloadFile(Filename.toStdString());
}

void TMainForm::Go2Netpmodel(int Netid, const QString& pmodel) {
    // Each Netid has a tab of its own, for example "THqewqryform#3". KeptWindow with the bare
    // class name therefore does not find these windows.
    const QString key = QStringLiteral("THqewqryform#%1").arg(Netid);
    QWidget* tab = kept_.value(key);
    // kept_ holds QPointers, so a tab deleted in the meantime reads as null and is made anew under
    // the same key.
    if (!tab) {
        tab = modules::ModuleRegistry::Create(QStringLiteral("THqewqryform"));
        if (!tab) return;
        tab->setProperty("netid", Netid);
        kept_.insert(key, tab);
    }
    DockAsTab(tab);
    // Calling by name spares the shell the window's class. The name and the QString parameter must
    // match an invokable method there; otherwise Qt only logs a warning and the tab opens without
    // navigating.
    QMetaObject::invokeMethod(tab, "Navigate2Pmodel", Q_ARG(QString, pmodel));
}
