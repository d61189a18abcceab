// The stock windows of the ribbon against a real data service with real
// files: the marketplace export and its 40,001-row files, the import of a
// CSV and of an .xls file with refused rows, quick entry, and the clean by
// period and by supplier.
#include "CorvaClient/trade/stock/tests/stock_fixture.h"

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/trade/stock/code_chooser.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/trade/stock/stock_clean_form.h"
#include "CorvaClient/trade/stock/stock_export.h"
#include "CorvaClient/trade/stock/stock_import_form.h"
#include "CorvaClient/trade/stock/stock_output_form.h"
#include "CorvaClient/trade/stock/stock_quick_add_form.h"
#include "remotedata/text/text_codec.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

using namespace stock;
using stocktest::Row;

// Exercises the stock windows that read and write files or many rows at once, and checks the
// result in the files, the Stock table and OperationLog. FileLines turns an ANSI export into UTF-8
// lines without the final empty one, so a test can compare a whole file; a file that cannot be
// opened yields a single marker line, which fails the comparison instead of looking empty. File
// dialogs are replaced by the windows' ask... callbacks, and OnWindow acts on a window that the
// client opens itself. What the user would have been told collects in `messages` as title|text, so
// tests that repeat an action clear it in between.
QStringList FileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {"<missing>"};
    QString text = QString::fromStdString(rd::Utf8FromAnsi(f.readAll().toStdString()));
    QStringList lines = text.split("\r\n");
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// An absolute path into the source tree, so the tests do not depend on the working directory. It
// ends in a slash because file names are appended directly.
const QString kFixtures = QStringLiteral(CORVA_SOURCE_DIR "/CorvaClient/trade/stock/tests/fixtures/");

// ---- export -------------------------------------------------------------------------

TEST(StockExportFiles, FilesHoldAtMost40001RowsEach) {
    const ExportLayout& layout = ExportLayoutAt(1);
    QTemporaryDir dir;
    const struct {
        int rows;
        // The limit counts data lines and leaves out the heading. A file that fills up is followed
        // by another even when no rows remain, so 40001 rows give a full file and one with only
        // the heading, while 100000 split into 40001 + 40001 + 19998.
        QList<int> fileRows;  // data lines per file
    } cases[] = {{40000, {40000}}, {40001, {40001, 0}}, {100000, {40001, 40001, 19998}}};
    for (const auto& c : cases) {
        TClientDataSet ds;
        // The dataset has just two of the six columns in the layout's heading; the export must
        // still succeed without the others.
        ds.AddFieldDef(rd::MakeFieldDef("PModel", rd::FieldType::String, 50));
        ds.AddFieldDef(rd::MakeFieldDef("PQuantity", rd::FieldType::Float));
        ds.CreateDataSet();
        for (int r = 0; r < c.rows; ++r)
            ds.AppendRecord({rd::Variant("M" + std::to_string(r)), rd::Variant(double(r))});
        // A folder for each row count keeps files of an earlier case from being counted in a later
        // one. It is created first because the export is not expected to make it.
        const QString chosen = dir.filePath(QString("run%1/stock.csv").arg(c.rows));
        QDir().mkpath(QFileInfo(chosen).path());
        const ExportResult result = WriteStockFiles(ds, layout, chosen);
        ASSERT_TRUE(result.error.isEmpty()) << c.rows;
        ASSERT_EQ(result.files.size(), c.fileRows.size()) << c.rows;
        for (int i = 0; i < c.fileRows.size(); ++i) {
            // The number goes between the base name and .CSV, starting at 1, and the extension the
            // user chose is replaced: stock.csv gives stock1.CSV.
            EXPECT_EQ(result.files[i], QFileInfo(chosen).path() + QString("/stock%1.CSV").arg(i + 1));
            const QStringList lines = FileLines(result.files[i]);
            EXPECT_EQ(lines.size(), c.fileRows[i] + 1) << c.rows << " file " << i;
            EXPECT_EQ(lines.first(), "型号,数量,品牌,封装,批号,备注说明");
        }
        // lastLines covers the data lines of the last file alone, so it is empty after exactly
        // 40001 rows.
        EXPECT_EQ(result.lastLines.size(), c.fileRows.last());
    }
    // The name is cut at its first dot, so .2024 is lost along with .csv.
    EXPECT_EQ(ExportFileName("/out/stock.2024.csv", 3), "/out/stock3.CSV");
}

class StockFilesTest : public stocktest::StockTest {
protected:
    // Installs the handler that runs when the client opens a window modally, so it must be called
    // before the action that opens it. The handler shows a window of the expected type and acts on
    // it; the answer is Accepted whatever happens inside, and also for a window of another type.
    template <class Window>
    void OnWindow(std::function<void(Window&)> act) {
        modal = [act](QWidget* w) {
            if (auto* window = qobject_cast<Window*>(w)) {
                window->show();
                act(*window);
            }
            return int(QDialog::Accepted);
        };
    }
    std::int64_t Logs(const char* name) {
        return Count(std::string("select count(*) from OperationLog where OperateName='") + name + "'");
    }
};

TEST_F(StockFilesTest, ExportOfChosenSuppliersThroughTheWindow) {
    AddStock({"LM358", "TI", "SOP8", 10, 1, 2, "O'Q"});
    AddStock({"NE555", "ST", "DIP8", 0, 1, 2, "O'Q"});
    AddStock({"AD620", "ADI", "SOP8", 5, 1, 2, "GY2"});
    // Row has no memo field, so the memo is set afterwards; its comma forces quotes in the
    // exported line.
    Exec("update Stock set PMemo='a,b' where Pmodel='LM358'");
    const QString chosen = ClientFolder() + "mk.csv";
    TStock_OutputForm form;
    form.show();
    form.askFile = [&] { return chosen; };
    // Nothing is chosen yet, so the window must ask for suppliers instead of exporting.
    form.btnoutClick();
    EXPECT_TRUE(messages.contains("提醒|请选择需要导出的库存供应商编码"));

    // Three rows but two distinct supplier codes.
    ASSERT_EQ(form.chooser->SourceBox->count(), 2);
    // Looks up the row of O'Q instead of assuming an order in the list.
    form.chooser->SourceBox->setCurrentRow(
        form.chooser->SourceBox->findItems("O'Q", Qt::MatchExactly).first() == form.chooser->SourceBox->item(0) ? 0
                                                                                                                : 1);
    form.chooser->btnchoseClick();
    // Leaves out rows without stock: NE555 also belongs to O'Q but has quantity 0, so the file
    // below holds LM358 alone.
    form.chkEmpty->setChecked(true);
    form.FileTypebox->setCurrentIndex(2);
    form.btnoutClick();
    EXPECT_TRUE(messages.contains("提示|导出成功"));
    EXPECT_EQ(FileLines(ClientFolder() + "mk1.CSV"),
              (QStringList{"型号,数量,品牌,封装,批号,备注说明", "LM358,10,TI,SOP8,,\"a,b\""}));
    EXPECT_EQ(Logs("库存导出"), 1);

    // A file that cannot be written is reported and nothing follows it.
    messages.clear();
    form.askFile = [&] { return ClientFolder() + "no/such/folder/mk.csv"; };
    form.btnoutClick();
    EXPECT_FALSE(messages.contains("提示|导出成功"));
    EXPECT_TRUE(
        std::any_of(messages.begin(), messages.end(), [](const QString& m) { return m.startsWith("提示|导出失败"); }));
    // Still the entry of the first export; a failed one is not logged.
    EXPECT_EQ(Logs("库存导出"), 1);
}

TEST_F(StockFilesTest, ExportOf40001RowsFromTheServiceMakesTwoFiles) {
    AddStock({"LM358", "TI", "SOP8", 1, 1, 2, "GY1"});
    // Copying the table into itself doubles it each time, so 15 rounds turn 1 row into 32768. The
    // top-up of 7233 then makes 40001, the smallest count that starts a second file, without
    // sending that many inserts.
    for (int i = 0; i < 15; ++i)
        Exec(
            "insert into Stock(Pmodel,PProductor,PQuantity,CompanyCode) select Pmodel,PProductor,PQuantity,CompanyCode "
            "from Stock");
    Exec(
        "insert into Stock(Pmodel,PProductor,PQuantity,CompanyCode) select top 7233 "
        "Pmodel,PProductor,PQuantity,CompanyCode from Stock");
    ASSERT_EQ(StockRows(), 40001);
    TStock_OutputForm form;
    form.show();
    form.askFile = [&] { return ClientFolder() + "all"; };
    // Exports the whole stock, so no supplier has to be chosen.
    form.chkallstock->setChecked(true);
    form.btnoutClick();
    // 40001 data lines and the heading.
    EXPECT_EQ(FileLines(ClientFolder() + "all1.CSV").size(), 40002);
    EXPECT_EQ(FileLines(ClientFolder() + "all2.CSV"),
              QStringList{"型号,品牌,封装,数量,年份,包装,成本价,定价,仓库位置,Mark,备注,编码"});
}

// ---- import ---------------------------------------------------------------------------

TEST_F(StockFilesTest, ImportOfCsvAndXlsStoresTheGoodRowsAndListsTheRefused) {
    const struct {
        const char* file;
        // Spliced into a SQL literal below, so the apostrophe of O'NEIL is already doubled here.
        QStringList stored;
    } cases[] = {{"stock_import.csv", {"CSV-LM358", "CSV-O''NEIL"}}, {"stock_import.xls", {"XLS-AD620", "XLS-LM358"}}};
    for (const auto& c : cases) {
        // Each case starts from an empty table, so the two rows counted below come from its own
        // file.
        Exec("delete from Stock");
        messages.clear();
        TStockImportForm form;
        form.errorFolder = ClientFolder();
        form.show();
        form.edtpath->setText(kFixtures + c.file);
        form.btnokClick();
        EXPECT_EQ(messages, QStringList{"提示|记录总数：4 正确的记录数：2 异常记录请查看工作目录StockError文件"})
            << c.file;
        // The second case finds the same two lines, not four, so the error file is written afresh
        // by each import.
        EXPECT_EQ(FileLines(ClientFolder() + "StockError.txt"), (QStringList{"第2行，型号为空", "第3行，数量为空"}));
        EXPECT_EQ(StockRows(), 2) << c.file;
        for (const QString& model : c.stored)
            EXPECT_EQ(Count("select count(*) from Stock where Pmodel='" + model.toStdString() + "'"), 1) << c.file;
        // The window is ready for another import once this one is done.
        EXPECT_TRUE(form.btnok->isEnabled());
        EXPECT_EQ(form.windowTitle(), "库存导入");
    }
    // The .xls rows are the ones left, as the table was emptied before that case. A quantity of 0
    // is stored, unlike a missing one, which is refused.
    EXPECT_EQ(Scalar("select PQuantity from Stock where Pmodel='XLS-AD620'").ToDouble(), 0);
    // The comma within the memo must not split it into two columns.
    EXPECT_EQ(Text("select PMemo from Stock where Pmodel='XLS-LM358'"), "芯片,双运放");
}

TEST_F(StockFilesTest, TheTemplateIsNamedAsEveryExportOfTheClient) {
    TStockImportForm form;
    // The test for an extension is looser than a comparison with .csv: tpl.c still gets .CSV
    // added, while x.cs is left as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"tpl", "tpl.CSV"}, {"tpl.c", "tpl.c.CSV"}, {"x.cs", "x.cs"}, {"tpl.csv", "tpl.csv"}};
    for (const auto& [chosen, written] : cases) {
        // `chosen` is a structured binding, which a lambda cannot capture by default before C++20,
        // so it is captured under a name of its own.
        form.askTemplateFile = [&, chosen = chosen] { return ClientFolder() + chosen; };
        form.DownloadTemplate();
        EXPECT_EQ(FileLines(ClientFolder() + written),
                  QStringList{"*型号,品牌,封装,*数量,年份,包装,成本价,定价,位置,Marking,备注,编码"})
            << chosen;
    }
    EXPECT_FALSE(QFile::exists(ClientFolder() + "x.cs.CSV"));
}

TEST_F(StockFilesTest, ImportRefusesMissingFilesAndNarrowTables) {
    TStockImportForm form;
    form.errorFolder = ClientFolder();
    form.show();
    form.edtpath->setText(ClientFolder() + "none.csv");
    form.btnokClick();
    EXPECT_TRUE(messages.contains("警告|库存文件不存在"));
    QFile narrow(ClientFolder() + "narrow.csv");
    ASSERT_TRUE(narrow.open(QIODevice::WriteOnly));
    // Eleven columns, one fewer than the template's twelve. The data line has a model and a
    // quantity, so its width is the one thing to refuse.
    narrow.write("a,b,c,d,e,f,g,h,i,j,k\r\nX,,,1,,,,,,,\r\n");
    narrow.close();
    form.edtpath->setText(narrow.fileName());
    form.btnokClick();
    EXPECT_TRUE(messages.contains("错误|导入文件的数据列小于模板文件列"));
    EXPECT_EQ(StockRows(), 0);
}

TEST_F(StockFilesTest, ANewUserImportsThenFindsTheStockFromTheRibbon) {
    TMainForm main;
    main.ApplyActionRights();
    // Set before RunAction, because the import window opens and is dealt with inside that call.
    OnWindow<TStockImportForm>([&](TStockImportForm& form) {
        form.errorFolder = ClientFolder();
        form.edtpath->setText(kFixtures + "stock_import.csv");
        form.btnokClick();
    });
    main.RunAction("actStockImport");
    main.RunAction("actStockQry");
    // The query window opens as a child of the main window, so it can be looked up there by its
    // type.
    auto* query = main.findChild<TStockQryForm*>();
    ASSERT_NE(query, nullptr);
    // Both models stored by the CSV import begin with this key.
    query->KeyMemo->setPlainText("CSV-");
    query->actStockQryExecute();
    EXPECT_EQ(query->Stock()->RecordCount(), 2);

    // With CORVA_SCREENSHOT_DIR set, the window is saved there with a fuller
    // stock for the README.
    const QByteArray dir = qgetenv("CORVA_SCREENSHOT_DIR");
    // An ordinary run ends here; the rest makes a picture and checks nothing.
    if (dir.isEmpty()) return;
    AddFixtureStock(40);
    // Puts the small rows, such as the fixture's quantities 1, 2 and 3, below their warning level
    // of 30.
    Exec("update Stock set WarnQuantity=30 where PQuantity<4");
    main.resize(1500, 820);
    main.show();
    query->KeyMemo->setPlainText("");
    query->actStockQryExecute();
    query->GridStock->SelectRows({3, 4, 6});
    // Selecting rows from code is not a click, so the signal is sent by hand for whatever reacts
    // to one.
    emit query->GridStock->clicked();
    // Lets pending layout and painting finish before the window is grabbed.
    QApplication::processEvents();
    main.grab().save(QString::fromLocal8Bit(dir) + "/stock-query.png");
}

// ---- quick entry ----------------------------------------------------------------------

TEST_F(StockFilesTest, QuickRowsCountAndMultiplyByPackaging) {
    // Ten grid rows with gaps between the filled ones: blank rows count towards the total but
    // yield no line. A packaging of 3k multiplies 10 to 30, bag holds no number and leaves 10, and
    // the row with quantity x is dropped.
    QList<QStringList> rows(10);
    rows[2] = QStringList{"LM358", "10", "TI", "", "", "3k"};
    rows[5] = QStringList{"NE555", "10", "", "", "", "bag"};
    rows[7] = QStringList{"AD620", "x"};
    const QuickRows on = QuickRowsFrom(rows, true);
    EXPECT_EQ(on.total, 10);
    ASSERT_EQ(on.lines.size(), 2);
    EXPECT_EQ(on.lines[0].PQuantity, 30);
    EXPECT_EQ(on.lines[1].PQuantity, 10);
    // Maps each accepted line back to its grid row, which differs from its position in `lines`
    // because of the gaps.
    EXPECT_EQ(on.gridRows, (QList<int>{2, 5}));
    EXPECT_EQ(QuickRowsFrom(rows, false).lines[0].PQuantity, 10);
    // One semicolon for each accepted line.
    EXPECT_EQ(on.logText.count(';'), 2);
}

TEST_F(StockFilesTest, QuickEntryStoresAndAddsToMatchingRows) {
    const int existing = AddStock({"LM358", "TI", "", 5});
    TStock_QuickAddForm form;
    form.show();
    form.chkcheckdump->setChecked(true);
    const QStringList typed[] = {{"LM358", "10", "TI", "", "", "3k"}, {"NE555", "4"}};
    // SetCellText takes the column first, then the row.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < typed[r].size(); ++c) form.QuickaddGrid->SetCellText(c, r, typed[r][c]);
    form.btnsaveClick();
    EXPECT_TRUE(messages.contains("保存成功|记录总数：10 合规则的记录数：2"));
    // The row held 5 and gains 10 times 3 from the packaging: 35. NE555 matches nothing and
    // becomes the second row.
    EXPECT_EQ(Quantity(existing), 35);
    EXPECT_EQ(StockRows(), 2);
    EXPECT_EQ(Logs("快速入库"), 1);
}

TEST_F(StockFilesTest, QuickEntryKeepsTheLinesWhenStoringFails) {
    TStock_QuickAddForm form;
    form.show();
    form.QuickaddGrid->SetCellText(0, 0, "LM358");
    form.QuickaddGrid->SetCellText(1, 0, "10");
    // Stopped after the typing, so it is the saving that fails.
    StopService();
    form.btnsaveClick();
    // The typed line must survive a failed save, so that the user can try again.
    EXPECT_EQ(form.QuickaddGrid->GetCellText(0, 0), "LM358");
    EXPECT_FALSE(
        std::any_of(messages.begin(), messages.end(), [](const QString& m) { return m.startsWith("保存成功"); }));
}

TEST_F(StockFilesTest, QuickEntryCutsPastesAt65000Rows) {
    TStock_QuickAddForm form;
    form.show();
    QString text;
    // 5000 lines more than the grid takes.
    for (int i = 0; i < 70000; ++i) text += QString("M%1\t1\r\n").arg(i);
    QApplication::clipboard()->setText(text);
    // Pasting starts at the current cell, so the top left one is made current.
    form.QuickaddGrid->SetRow(0);
    form.QuickaddGrid->SetCol(0);
    form.Paste();
    EXPECT_EQ(form.QuickaddGrid->RowCount(), TStock_QuickAddForm::kMaxRows);
}

// ---- clean ------------------------------------------------------------------------------

TEST_F(StockFilesTest, CleanByPeriodIncludesTheWholeLastDay) {
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    const std::string yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd").toStdString();
    AddStock({"A", "", "", 1, 0, 0, "GY1", "", "", today + " 10:00:00"});
    AddStock({"B", "", "", 1, 0, 0, "GY2", "", "", today + " 23:59:30"});
    const int kept = AddStock({"C", "", "", 1, 0, 0, "GY1", "", "", yesterday + " 12:00:00"});
    // The window's own dates are used: they must cover today to its last minute and leave out
    // yesterday. Suppliers play no part, as rows of both GY1 and GY2 go.
    TStock_CleanForm form;
    form.show();
    form.btncleanClick();
    EXPECT_EQ(StockRows(), 1);
    EXPECT_EQ(Quantity(kept), 1);
    EXPECT_TRUE(messages.contains("提示|清除完成"));
    EXPECT_EQ(Logs("库存清除"), 1);
}

TEST_F(StockFilesTest, CleanOfChosenSuppliersOnly) {
    AddStock({"A", "", "", 1, 0, 0, "GY1"});
    const int other = AddStock({"B", "", "", 1, 0, 0, "GY'2"});
    TStock_CleanForm form;
    form.show();
    ASSERT_EQ(form.chooser->SourceBox->count(), 2);
    // Chooses both suppliers and then takes GY'2 back, which must return it to the source list and
    // keep its stock from being deleted.
    form.chooser->btnchoseallClick();
    form.chooser->TargetBox->setCurrentRow(
        form.chooser->TargetBox->row(form.chooser->TargetBox->findItems("GY'2", Qt::MatchExactly).first()));
    form.chooser->btnremoveClick();
    EXPECT_EQ(form.chooser->Chosen(), QStringList{"GY1"});
    EXPECT_EQ(form.chooser->SourceBox->count(), 1);
    form.btncleanClick();
    EXPECT_EQ(StockRows(), 1);
    EXPECT_EQ(Quantity(other), 1);
}

TEST_F(StockFilesTest, CleanAllAndCleanThatFails) {
    AddStock({"A", "", "", 1});
    TStock_CleanForm form;
    form.show();
    // Answers the window's question with no, so nothing may be deleted.
    answers = {false};
    form.btncleanClick();
    EXPECT_EQ(StockRows(), 1);
    // The clean is now confirmed but cannot reach the service, so the completion message must not
    // appear.
    StopService();
    form.chkall->setChecked(true);
    form.btncleanClick();
    EXPECT_FALSE(messages.contains("提示|清除完成"));
    StartService();
    // The restarted service needs a new connection and login before the same window can be used
    // again; its chkall is still ticked, so the last clean empties the table.
    helper->ReConnSvr("127.0.0.1", Port(), "admin", "admin");
    form.btncleanClick();
    EXPECT_TRUE(messages.contains("提示|清除完成"));
    EXPECT_EQ(StockRows(), 0);
}

}  // namespace
