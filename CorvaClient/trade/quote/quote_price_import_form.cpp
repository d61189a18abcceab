/*
 * Loads a chosen .xls or .csv file into a dataset and stores its rows one by one as inquiries.
 * Import checks the path and the column count first, then passes each row through
 * quote::ImportedInquiry and AddQuotePrice, and ends with a message of counts. Each row stands
 * alone: a rejected or failing row is counted and the loop goes on, so earlier rows stay stored.
 * The same window writes the empty template through WriteTemplate.
 */
#include "CorvaClient/trade/quote/quote_price_import_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/button_row.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/quote/quote_import.h"
#include "CorvaClient/foundation/grid/csv_file.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/dataset_files.h"
#include "remotedata/files/daily_log.h"
#include "remotedata/text/text_codec.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TQuotePriceImportForm::TQuotePriceImportForm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("TQuotePriceImportForm"));
    setWindowTitle(QStringLiteral("导入询报价"));
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("询报价文件："), this));
    edtfile = new QLineEdit(this);
    edtfile->setObjectName(QStringLiteral("edtfile"));
    btnbrowse = new QPushButton(QStringLiteral("浏览"), this);
    btnbrowse->setObjectName(QStringLiteral("btnbrowse"));
    row->addWidget(edtfile, 1);
    row->addWidget(btnbrowse);
    layout->addLayout(row);
    lbltemplate = new QLabel(QStringLiteral("<a href=\"#\">下载导入模板</a>"), this);
    lbltemplate->setObjectName(QStringLiteral("lbltemplate"));
    lbltemplate->setCursor(Qt::PointingHandCursor);
    layout->addWidget(lbltemplate);
    const auto buttons = AddButtonRow(layout, this, {{"BtnSubmit", QStringLiteral("确定")}, {"BtnClose", QStringLiteral("关闭")}});
    BtnSubmit = buttons[0];
    BtnClose = buttons[1];
    // The dialogs sit behind replaceable functions, so the click handlers run the same way when a
    // caller supplies the file name. An empty name means the dialog was cancelled, and both
    // handlers then do nothing.
    askOpenFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Excel文件 (*.Xls *.Csv *.xls *.csv)"));
    };
    askSaveFile = [this] { return grid::AskCsvFileName(this); };
    connect(btnbrowse, &QPushButton::clicked, this, [this] {
        const QString name = askOpenFile();
        if (!name.isEmpty()) edtfile->setText(name);
    });
    connect(BtnSubmit, &QPushButton::clicked, this, [this] { Import(); });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(lbltemplate, &QLabel::linkActivated, this, [this] {
        const QString name = askSaveFile();
        if (!name.isEmpty()) WriteTemplate(grid::CsvFileName(name));
    });
}

void TQuotePriceImportForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // Every showing starts with an empty path, so a name set before the window is shown does not
    // survive.
    edtfile->clear();
    FormShow();
}

bool TQuotePriceImportForm::WriteTemplate(const QString& fileName) {
    return grid::WriteCsvLines(fileName, {quote::ImportTemplateHeader()}, nullptr);
}

int TQuotePriceImportForm::Import() {
    const QString path = edtfile->text().trimmed();
    // An empty or missing path returns -1 without a message.
    if (path.isEmpty() || !QFileInfo::exists(path)) return -1;
    BtnSubmit->setEnabled(false);
    // The guard enables the button again on every way out, including the early return below and an
    // exception.
    const auto enableAgain = qScopeGuard([this] { BtnSubmit->setEnabled(true); });
    TClientDataSet ds;
    const QString ext = QFileInfo(path).suffix().toUpper();
    // The suffix was made upper case, so "list.Csv" and "list.CSV" both match. With another suffix
    // nothing is opened, and the inactive dataset ends in the column message below.
    if (ext == QLatin1String("XLS"))
        OpenExcelSheet(path.toStdString(), ds);
    else if (ext == QLatin1String("CSV"))
        OpenCsvFile(path.toStdString(), ds);
    // Active is tested first, so the fields are counted only on an open dataset. A file with 17
    // columns is refused, while one with 20 passes and its extra columns are ignored.
    if (!ds.Active() || ds.FieldCount() < quote::kImportColumns) {
        modules::ShowMessage(this, QStringLiteral("导入文件的数据列小于模板文件列"), QStringLiteral("错误"),
                             modules::MsgIcon::Error);
        return -1;
    }
    const quote::Importer importer{CompanyProfile.CompanyCode, CompanyProfile.Telephone, CurrentUserId, CurrentUserName};
    int total = 0, stored = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ++total;
        QStringList cells;
        for (int i = 0; i < ds.FieldCount(); ++i) cells << QString::fromStdString(ds.Fields(i).AsString());
        std::optional<TModelQuotePrice> inquiry = quote::ImportedInquiry(cells, importer);
        // A row without a model or a numeric quantity is in total but not in stored, and so shows
        // up as faulty.
        if (!inquiry) continue;
        try {
            if (!AddQuotePrice(*inquiry)) continue;
            // The row counts as stored before the log is written, so an exception from AddLog does
            // not turn it into a faulty one.
            ++stored;
            AddLog(QStringLiteral("导入询报价"), static_cast<const TModelQuotePrice*>(nullptr), &*inquiry, 1);
        } catch (const std::exception& e) {
            WriteDailyLog(e.what());
        }
    }
    // With 10 rows, 2 lacking a quantity and 1 refused by AddQuotePrice, the message shows 10, 7
    // and 3, and the result is 7. A file with no usable row gives 0, not -1.
    modules::ShowMessage(this,
                         QStringLiteral("记录总数：") + QString::number(total) + QStringLiteral(" 正确的记录数：") +
                             QString::number(stored) + QStringLiteral(" 异常记录数：") +
                             QString::number(total - stored),
                         QStringLiteral("提示"), modules::MsgIcon::Information);
    return stored;
}

static modules::ModuleRegistration registration(QStringLiteral("TQuotePriceImportForm"),
                                                [](QWidget* owner) { return new TQuotePriceImportForm(owner); });
