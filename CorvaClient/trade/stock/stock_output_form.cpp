/*
 * Exports the stock of chosen suppliers, or all stock, into CSV files. On showing, the supplier
 * codes are loaded into the chooser; btnoutClick then asks for a file name, builds the select from
 * the layout and the check boxes, runs it on a named query and passes the rows to WriteStockFiles.
 * A log entry is written only after all files are.
 */
#include "CorvaClient/trade/stock/stock_output_form.h"

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/trade/stock/code_chooser.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/stock/stock_export.h"
#include "CorvaClient/foundation/grid/csv_file.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace stock;

TStock_OutputForm::TStock_OutputForm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("Stock_OutputForm"));
    setWindowTitle(QStringLiteral("库存导出"));
    FormCreate();
    chooser = new TCodeChooser(QStringLiteral("要导出的供应商编码"), true, this);
    chkEmpty = new QCheckBox(QStringLiteral("零库存不导出"), this);
    chkEmpty->setObjectName(QStringLiteral("chkEmpty"));
    chkallstock = new QCheckBox(QStringLiteral("全部库存"), this);
    chkallstock->setObjectName(QStringLiteral("chkallstock"));
    FileTypebox = new QComboBox(this);
    FileTypebox->setObjectName(QStringLiteral("FileTypebox"));
    // The items are added by layout index, which lets btnoutClick use the box's current index as
    // the layout index.
    for (int i = 0; i < 4; ++i) FileTypebox->addItem(QString::fromUtf8(ExportLayoutAt(i).item));
    btnout = new QPushButton(QStringLiteral("导出"), this);
    btnout->setObjectName(QStringLiteral("btnout"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chooser, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(chkEmpty);
    options->addWidget(chkallstock);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("设置导出格式："), FileTypebox);
    options->addLayout(form);
    options->addStretch();
    options->addWidget(btnout);
    layout->addLayout(options);
    connect(btnout, &QPushButton::clicked, this, &TStock_OutputForm::btnoutClick);
}

// Each showing goes back to the first layout and loads the supplier codes afresh. If loading fails
// the user is told and the window still opens; exporting all stock does not need the list.
void TStock_OutputForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    FileTypebox->setCurrentIndex(0);
    FormShow();
    try {
        chooser->SetSource(GetAllCompanyCode());
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

void TStock_OutputForm::btnoutClick() {
    const QString chosen = askFile ? askFile() : grid::AskCsvFileName(this);
    // An empty name means the dialog was cancelled, so nothing is queried.
    if (chosen.isEmpty()) return;
    const QStringList codes = chooser->Chosen();
    // Without this check an empty choice would give a select with an empty in() list. With
    // chkallstock set the chosen codes are not used at all.
    if (!chkallstock->isChecked() && codes.isEmpty()) {
        modules::ShowMessage(this, QStringLiteral("请选择需要导出的库存供应商编码"), QStringLiteral("提醒"),
                             modules::MsgIcon::Information);
        return;
    }
    // The reference points into a static table, so it stays valid for the rest of the method.
    const ExportLayout& layout = ExportLayoutAt(FileTypebox->currentIndex());
    TClientDataSet* rows = GetAnQuery(QStringLiteral("tmpqry"));
    // Closes the query on each return below, so the exported rows do not stay in memory after the
    // method ends.
    struct Closer {
        TClientDataSet* ds;
        ~Closer() { ds->Close(); }
    } closer{rows};
    try {
        rows->Close();
        QuerySql(StockExportSql(layout, chkallstock->isChecked(), codes, chkEmpty->isChecked()), rows);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    // Stops before WriteStockFiles, which would otherwise write a file with only a header.
    if (rows->RecordCount() == 0) {
        modules::ShowMessage(this, QStringLiteral("没有合符条件的库存"), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
        return;
    }
    const ExportResult result = WriteStockFiles(*rows, layout, chosen);
    // When a later file fails, those already written remain on disk; the message names the one
    // that failed.
    if (!result.error.isEmpty()) {
        modules::ShowMessage(this, QStringLiteral("导出失败：") + result.error, QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        return;
    }
    // The files are written; a log row that cannot be stored does not undo them.
    records::LogQuietly(*this, QStringLiteral("库存导出"), QString(), result.lastLines.join(QStringLiteral("\r\n")),
                        records::LogOther);
    modules::ShowMessage(this, QStringLiteral("导出成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
}

// Registers the window under its class name, with a factory that builds it for a given owner.
static modules::ModuleRegistration registration(QStringLiteral("TStock_OutputForm"),
                                                [](QWidget* owner) { return new TStock_OutputForm(owner); });
