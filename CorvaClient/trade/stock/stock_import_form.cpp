/*
 * Reads a stock file chosen by the user and stores its rows as new stock lines. btnokClick opens
 * the file as a table, cuts each row to twelve cells, lets RowsFromTable sort them into lines and
 * refusals, stores the lines and writes the refusals to a text file. The closing message sets the
 * rows read against the rows stored. The column order is fixed by position and is the one
 * DownloadTemplate writes as its header.
 */
#include "CorvaClient/trade/stock/stock_import_form.h"

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/dataset_files.h"
#include "remotedata/files/file_utils.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/stock_lines.h"
#include "CorvaClient/foundation/grid/csv_file.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/text/value_text.h"
#include "platform/system/file_io.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

// Turns each row into either a line or a refusal, so lines and refused together add up to total.
// The cells are taken by position; value() gives an empty text for a missing cell, so a short row
// is refused or filled with blanks instead of reading past its end.
ImportRows RowsFromTable(const QList<QStringList>& rows) {
    ImportRows result;
    result.total = int(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& c = rows[i];
        if (c.value(0).trimmed().isEmpty()) {
            // Rows are counted from 1 among the data rows passed in: the first one, i = 0, is
            // reported as row 1.
            result.refused << QStringLiteral("第%1行，型号为空").arg(i + 1);
            continue;
        }
        // Only a blank quantity is refused. A quantity of 0 passes, and so does one that is no
        // number, which number() below may turn into 0.
        if (c.value(3).trimmed().isEmpty()) {
            result.refused << QStringLiteral("第%1行，数量为空").arg(i + 1);
            continue;
        }
        // Gives 0 for an empty cell and for text that IsPartialFloatText turns down, so a bad
        // price does not cost the whole row.
        auto number = [&](int col) {
            const std::string text = c.value(col).trimmed().toStdString();
            return !text.empty() && IsPartialFloatText(text) ? StrToFloatOrZero(text) : 0.0;
        };
        TModelsimpleIC line;
        // Each line gets its own new key here; nothing in the file identifies a row.
        line.ICGUID = baseform::NewGuidText();
        line.PModel = c.value(0);
        line.PProductor = c.value(1);
        line.PPackage = c.value(2);
        line.PQuantity = number(3);
        line.PProductDate = c.value(4);
        line.Packaging = c.value(5);
        line.PCostPrice = number(6);
        line.PPrice = number(7);
        line.StoreLocation = c.value(8);
        line.Marking = c.value(9);
        line.PMemo = c.value(10);
        line.CompanyCode = c.value(11);
        // The signed-in user counts as both the one who added the line and the one who last
        // changed it.
        line.AddUserID = line.UpdateUserID = CurrentUserId;
        result.lines << line;
    }
    return result;
}

}  // namespace stock

using namespace stock;

TStockImportForm::TStockImportForm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("StockImportForm"));
    setWindowTitle(QStringLiteral("库存导入"));
    FormCreate();
    // Set here as the default; btnokClick reads it when it writes, so it can be changed after
    // construction.
    errorFolder = QString::fromStdString(GetAppDirectory());
    edtpath = new QLineEdit(this);
    edtpath->setObjectName(QStringLiteral("edtpath"));
    btnbrowse = new QPushButton(QStringLiteral("浏览"), this);
    btnok = new QPushButton(QStringLiteral("确定"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnclose = new QPushButton(QStringLiteral("关闭"), this);
    auto* templateLink = new QLabel(QStringLiteral("<a href=\"#\">下载导入模板</a>"), this);
    templateLink->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("备注：导入文件数据列没有数据时，请留空列  "), this));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("库存文件路径："), this));
    pathRow->addWidget(edtpath, 1);
    pathRow->addWidget(btnbrowse);
    layout->addLayout(pathRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(templateLink);
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btnclose);
    layout->addLayout(buttons);
    connect(btnbrowse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("Excel文件 (*.Xls *.Csv *.xls *.csv)"));
        if (!file.isEmpty()) edtpath->setText(file);
    });
    connect(btnok, &QPushButton::clicked, this, &TStockImportForm::btnokClick);
    connect(btnclose, &QPushButton::clicked, this, &QWidget::close);
    connect(templateLink, &QLabel::linkActivated, this, &TStockImportForm::DownloadTemplate);
}

void TStockImportForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // The path is emptied at each showing, so a file imported earlier is not taken again by a
    // quick press on the button.
    edtpath->clear();
}

void TStockImportForm::DownloadTemplate() {
    // The askTemplateFile hook replaces the dialog when set. An empty name means cancelled, and
    // nothing is written.
    const QString chosen = askTemplateFile ? askTemplateFile() : grid::AskCsvFileName(this);
    if (chosen.isEmpty()) return;
    QString error;
    if (!grid::WriteCsvLines(grid::CsvFileName(chosen),
                             {QStringLiteral("*型号,品牌,封装,*数量,年份,包装,成本价,定价,位置,Marking,备注,编码")},
                             &error))
        modules::ReportFailure(this, error);
}

// Runs the whole import in one go: check the path, open the table, sort the rows, store them,
// write the refusals, report. A file that cannot be opened ends the import before anything is
// stored.
void TStockImportForm::btnokClick() {
    const QString path = edtpath->text();
    if (!QFileInfo::exists(path)) {
        modules::ShowMessage(this, QStringLiteral("库存文件不存在"), QStringLiteral("警告"), modules::MsgIcon::Error);
        return;
    }
    // The button stays off during the import because processEvents() below handles waiting clicks,
    // and a second click would start the import again inside the first.
    btnok->setEnabled(false);
    // Its destructor gives back the button and the title on each way out, early returns and
    // exceptions included.
    struct Restore {
        TStockImportForm* f;
        ~Restore() {
            f->btnok->setEnabled(true);
            f->setWindowTitle(QStringLiteral("库存导入"));
        }
    } restore{this};
    setWindowTitle(QStringLiteral("正在导入库存..."));
    TClientDataSet table;
    // Upper-cased so that .xls and .XLS are treated alike. Another suffix opens nothing and ends
    // in the same message as a file with too few columns.
    const QString ext = QFileInfo(path).suffix().toUpper();
    bool opened = false;
    try {
        if (ext == QLatin1String("XLS"))
            opened = OpenExcelSheet(path.toStdString(), table);
        else if (ext == QLatin1String("CSV"))
            opened = OpenCsvFile(path.toStdString(), table);
    } catch (const std::exception&) {
        opened = false;
    }
    QApplication::processEvents();
    setWindowTitle(QStringLiteral("正在导入库存......"));
    if (!opened || table.FieldCount() < 12) {
        modules::ShowMessage(this, QStringLiteral("导入文件的数据列小于模板文件列"), QStringLiteral("错误"),
                             modules::MsgIcon::Error);
        return;
    }
    QList<QStringList> rows;
    for (int r = 0; r < table.RecordCount(); ++r) {
        QStringList cells;
        // Columns beyond the twelfth are ignored, so a file may carry extra ones on the right.
        for (int c = 0; c < 12; ++c) cells << QString::fromStdString(table.CellText(r, c));
        rows << cells;
    }
    const ImportRows parsed = RowsFromTable(rows);
    setWindowTitle(QStringLiteral("正在导入库存..."));
    const records::StoreResult stored = records::StoreStockLines(*this, parsed.lines, false);
    QString errorNote;
    // The file is written only when there are refusals. If it cannot be written, the reason is
    // added to the final message, since the lines are already stored by then.
    if (!parsed.refused.isEmpty()) {
        QString error;
        if (!grid::WriteCsvLines(QDir(errorFolder).filePath(QStringLiteral("StockError.txt")), parsed.refused, &error))
            errorNote = QStringLiteral("\n异常记录文件无法写入：") + error;
    }
    // The second number is what was stored, not what was parsed: of 10 rows with 2 refused, it is
    // 8 only if all 8 lines were stored.
    QString message = QStringLiteral("记录总数：") + QString::number(parsed.total) + QStringLiteral(" 正确的记录数：") +
                      QString::number(stored.stored) + QStringLiteral(" 异常记录请查看工作目录StockError文件");
    if (!stored.error.isEmpty()) message += QStringLiteral("\n") + stored.error;
    modules::ShowMessage(this, message + errorNote, QStringLiteral("提示"), modules::MsgIcon::Information);
}

// Registers the window under its class name, with a factory that builds it for a given owner.
static modules::ModuleRegistration registration(QStringLiteral("TStockImportForm"),
                                                [](QWidget* owner) { return new TStockImportForm(owner); });
