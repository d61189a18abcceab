/*
 * Lets the user pick a spreadsheet, reads it into text rows and stores the companies whose codes
 * are not taken yet. A click on the import button runs the whole path: ReadFile, a check of the
 * column count, CompanyFromRow for each row, a filter against known codes, then Store. Store sends
 * large batches and falls back to StoreOneByOne when one is refused; both count through StoredOf.
 * customertype decides between customers and suppliers and has to be set before the window is
 * shown, as the title is chosen then.
 */
#include "CorvaClient/office/customers/customer_import_frm.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/customers/customer_import.h"
#include "CorvaClient/office/customers/customer_sql.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/dataset_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <stdexcept>
#include <QSet>
#include <QVBoxLayout>

using namespace customers;

namespace {

// Companies per batch: large enough that 20,000 rows take few round trips,
// small enough that the write lock other users wait for is held briefly and
// a refused batch is retried row by row quickly.
constexpr int kChunk = 1000;

}  // namespace

TCustomerImportFrm::TCustomerImportFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("CustomerImportFrm"));
    setWindowTitle(QStringLiteral("导入客户供应商资料"));
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QGridLayout;
    TInputLayout file(this, fileRow);
    file.Add({controls::Edit("FileEdit", QStringLiteral("文件：")).Into(&FileEdit),
              controls::Button("BrowserBtn", QStringLiteral("浏览")).Into(&BrowserBtn)});
    FileEdit->setReadOnly(true);
    layout->addLayout(fileRow);

    auto* boxes = new QGridLayout;
    TInputLayout checks(this, boxes, 5);
    checks.Add(
        {controls::Check("CodeBox", QStringLiteral("编码"), true).Into(&CodeBox),
         controls::Check("NameBox", QStringLiteral("公司名称"), true).Into(&NameBox),
         controls::Check("personBox", QStringLiteral("联系人")), controls::Check("Telbox", QStringLiteral("电话")),
         controls::Check("FaxBox", QStringLiteral("传真")), controls::Check("webbox", QStringLiteral("网址")),
         controls::Check("addressBox", QStringLiteral("地址")), controls::Check("PostCodeBox", QStringLiteral("邮编")),
         controls::Check("Bussinessbox", QStringLiteral("主营")), controls::Check("Introbox", QStringLiteral("简介")),
         controls::Check("membox", QStringLiteral("备注")), controls::Check("BankBox", QStringLiteral("开户行")),
         controls::Check("BankCountBox", QStringLiteral("帐号"))});
    CodeBox->setEnabled(false);
    NameBox->setEnabled(false);
    // CompanyFromRow pairs box and field by position, so this order has to be that of
    // ImportColumn. A new optional column needs an entry here, in the enum and in the table of
    // fields there.
    for (const char* name : {"personBox", "Telbox", "FaxBox", "webbox", "addressBox", "PostCodeBox", "Bussinessbox",
                             "Introbox", "membox", "BankBox", "BankCountBox"})
        optionalBoxes << checks.Get<QCheckBox>(name);
    checks.Get<QCheckBox>("BankBox")->setToolTip(QStringLiteral("与客户交易的银行"));
    checks.Get<QCheckBox>("BankCountBox")->setToolTip(QStringLiteral("与客户交易的银行帐号"));
    layout->addLayout(boxes);

    layout->addWidget(new QLabel(QStringLiteral("提示：1、你必须根据Excel文档中数据列的实际情况选择相应的字段"), this));
    layout->addWidget(new QLabel(QStringLiteral("2、只接受扩展名为：CSV的文件或Xls的Excel文件"), this));
    ImportProgress = NewNamed<QProgressBar>("ImportProgress", this);
    ImportProgress->setValue(0);
    layout->addWidget(ImportProgress);
    ImportBtn = NewNamed<QPushButton>("ImportBtn", QStringLiteral("导入"), this);
    layout->addWidget(ImportBtn, 0, Qt::AlignRight);
    connect(BrowserBtn, &QPushButton::clicked, this, &TCustomerImportFrm::BrowserBtnClick);
    connect(ImportBtn, &QPushButton::clicked, this, &TCustomerImportFrm::ImportBtnClick);
}

void TCustomerImportFrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    setWindowTitle(customertype == kSuppliers ? QStringLiteral("批量导入供应商资料") : QStringLiteral("批量导入客户资料"));
    FormShow();
}

void TCustomerImportFrm::BrowserBtnClick() {
    const QString path = askImportFile ? askImportFile()
                                       : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                      QStringLiteral("Excel文件 (*.XLS *.xls *.CSV *.csv)"));
    // A cancelled dialog gives an empty path, and the file chosen before stays.
    if (!path.isEmpty()) FileEdit->setText(path);
}

QList<bool> TCustomerImportFrm::Ticked() const {
    QList<bool> ticked;
    for (QCheckBox* box : optionalBoxes) ticked << box->isChecked();
    return ticked;
}

// Nothing comes back both for a file that does not open and for one without data rows. columns is
// not written in either case, so the caller must test the result first.
std::optional<QList<QStringList>> TCustomerImportFrm::ReadFile(const QString& path, int* columns) {
    TClientDataSet table;
    const bool opened = OpenSpreadsheetFile(path.toStdString(), table);
    if (!opened || table.RecordCount() == 0) return std::nullopt;
    *columns = table.FieldCount();
    QList<QStringList> rows;
    rows.reserve(table.RecordCount());
    for (int r = 0; r < table.RecordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.FieldCount(); ++c) cells << QString::fromStdString(table.CellText(r, c));
        rows << cells;
    }
    return rows;
}

void TCustomerImportFrm::ImportBtnClick() {
    const QString path = FileEdit->text();
    if (path.isEmpty()) return;
    int columns = 0;
    const std::optional<QList<QStringList>> rows = ReadFile(path, &columns);
    if (!rows) {
        modules::ShowMessage(this, QStringLiteral("导入的文件中无数据"), QStringLiteral("警告"),
                             modules::MsgIcon::Error);
        return;
    }
    const QList<bool> ticked = Ticked();
    // Three ticked boxes need 2 + 3 = 5 columns. A file with more columns is accepted, and the
    // cells after the last ticked one are ignored.
    if (columns < ChosenColumnCount(ticked)) {
        modules::ShowMessage(this, QStringLiteral("导入文件的数据列小于选择的列"), QStringLiteral("警告"),
                             modules::MsgIcon::Error);
        return;
    }
    // Codes already there for this kind, and those met earlier in the
    // file, are skipped: the engine compares codes without regard to case.
    QSet<QString> taken;
    // The known codes are needed to leave out duplicates, so a failed query ends the import before
    // anything is stored.
    try {
        TClientDataSet codes;
        QuerySql(CompanyCodesSql(customertype), &codes);
        for (int r = 0; r < codes.RecordCount(); ++r)
            taken.insert(QString::fromStdString(codes.CellText(r, 0)).trimmed().toLower());
    } catch (const std::exception& e) {
        modules::ReportFailure(this, QStringLiteral("写入数据失败"), e);
        return;
    }
    QList<QPair<int, TModelcustomer>> fresh;
    const QDateTime now = QDateTime::currentDateTime();
    for (int r = 0; r < rows->size(); ++r) {
        std::optional<TModelcustomer> company = CompanyFromRow(rows->at(r), ticked, customertype);
        // A row without code or name is passed over silently: it counts in the total of the
        // summary but is not listed as a failure.
        if (!company) continue;
        const QString key = company->CompanyCode.toLower();
        if (taken.contains(key)) continue;
        // Adding the key at once makes the first of two equal codes in the file win: after "A01",
        // a later "a01" is skipped.
        taken.insert(key);
        StampNewCompany(*company, CurrentUserId, CurrentUserName, now);
        fresh << qMakePair(r + 2, *company);  // the header is line 1
    }
    // Store handles pending events between batches, and a click handled there would start a second
    // import inside this one.
    ImportBtn->setEnabled(false);
    QStringList failures;
    const int stored = Store(fresh, &failures);
    ImportBtn->setEnabled(true);
    lastTotal = rows->size();
    lastStored = stored;
    QString summary = QStringLiteral("文件导入完成，记录总数：") + QString::number(rows->size()) + QLatin1Char('\r') +
                      QStringLiteral("符合规则导入成功：") + QString::number(stored);
    if (!failures.isEmpty()) {
        summary += QStringLiteral("\r写入数据失败：\r") + failures.mid(0, 20).join(QLatin1Char('\r'));
        if (failures.size() > 20) summary += QStringLiteral("\r…");
    }
    modules::ShowMessage(this, summary, QStringLiteral("提示"),
                         failures.isEmpty() ? modules::MsgIcon::Information : modules::MsgIcon::Warning);
    close();
}

int TCustomerImportFrm::Store(const QList<QPair<int, TModelcustomer>>& companies, QStringList* failures) {
    // An empty list still gets the range 0 to 1, because QProgressBar shows a busy indicator when
    // both ends are 0.
    ImportProgress->setRange(0, std::max<int>(1, companies.size()));
    ImportProgress->setValue(0);
    int stored = 0;
    // 2500 companies go as batches of 1000, 1000 and 500; mid cuts the last one short by itself.
    for (int from = 0; from < companies.size(); from += kChunk) {
        const QList<QPair<int, TModelcustomer>> chunk = companies.mid(from, kChunk);
        QStringList batch;
        for (const auto& [line, company] : chunk) batch << ImportStatement(company);
        // Success does not mean that each company went in. ImportStatement skips one whose code
        // was taken since the codes were read, so the stored ones are counted afterwards instead
        // of adding chunk.size().
        const bool sent = records::GuardedBatch(batch).Try(*this).stored;
        // A refused batch stored nothing: its rows go one by one, so that
        // only the failing ones are left out.
        stored += sent ? StoredOf(chunk) : StoreOneByOne(chunk, failures);
        ImportProgress->setValue(from + chunk.size());
        // Lets the window repaint while the loop holds the GUI thread.
        QApplication::processEvents();
    }
    return stored;
}

// Sends each company as a batch of its own, so one refused row does not hold back the others. A
// row skipped by the guard in ImportStatement adds 0 and is not reported; a refused one is, with
// its line and reason.
int TCustomerImportFrm::StoreOneByOne(const QList<QPair<int, TModelcustomer>>& companies, QStringList* failures) {
    int stored = 0;
    for (const auto& [line, company] : companies) {
        QString reason;
        if (records::GuardedBatch({ImportStatement(company)}).TrySend(*this, &reason))
            stored += StoredOf({qMakePair(line, company)});
        else
            *failures << QStringLiteral("第%1行：").arg(line) + reason;
    }
    return stored;
}

// Counts by the GUIDs that StampNewCompany made for this import, so a company stored by someone
// else under the same code is not included. A failing count query yields 0 and does not stop the
// import.
int TCustomerImportFrm::StoredOf(const QList<QPair<int, TModelcustomer>>& companies) {
    QStringList guids;
    for (const auto& [line, company] : companies) guids << company.CustomerGuid;
    try {
        return QueryOneField(StoredCountSql(guids)).toInt();
    } catch (const std::exception&) {
        return 0;
    }
}

static modules::ModuleRegistration registration(QStringLiteral("TCustomerImportFrm"),
                                                [](QWidget* owner) { return new TCustomerImportFrm(owner); });
