// Inquiries tried as a new user would: imported through the ribbon's
// 导入询报价 and found in 询报价查询.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/trade/quote/quote_price_import_form.h"
#include "CorvaClient/trade/quote/quote_price_qry_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Adds nothing to the flow fixture, but gives these tests a suite name of their own.
class QuoteFlowTest : public flowtest::FlowTest {};

TEST_F(QuoteFlowTest, ImportedInquiriesAreListedWithTheirOffers) {
    StartAs("admin", "admin");
    // Fills the import dialog in place of a user. Any other modal window is rejected, so an
    // unexpected one can't block the run.
    modal = [](QWidget* w) {
        auto* dialog = qobject_cast<TQuotePriceImportForm*>(w);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        // The path is written straight into the box and starts at the source folder fixed at build
        // time, so the test doesn't depend on the working directory.
        dialog->edtfile->setText(QStringLiteral(CORVA_SOURCE_DIR) +
                                 "/CorvaClient/trade/quote/tests/fixtures/quote_import.xls");
        QTest::mouseClick(dialog->BtnSubmit, Qt::LeftButton);
        return int(QDialog::Accepted);
    };
    main_->RunAction(QStringLiteral("actquoteImport"));
    modal = nullptr;
    // The table is checked before the list, so a failure shows whether the import or the search
    // went wrong.
    EXPECT_EQ(Count("select count(*) from QuotePrice"), 2);

    main_->RunAction(QStringLiteral("actQuoteQry"));
    auto* list = main_->findChild<TQuotePriceQryForm*>();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->btnqry, Qt::LeftButton);
    EXPECT_EQ(list->Quotes()->RecordCount(), 2);

    // With CORVA_SCREENSHOT_DIR set, the window is saved there with a fuller
    // list for the README.
    const QByteArray dir = qgetenv("CORVA_SCREENSHOT_DIR");
    // An ordinary run ends here with its checks done. The rows below serve only the picture.
    if (dir.isEmpty()) return;
    const auto parts = stocktest::LoadParts(40);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The SQL quotes are part of the value, so it can be put unchanged into both inserts,
        // which ties an offer to its inquiry.
        const std::string guid = "'{S" + std::to_string(i) + "}'";
        // The values vary with i through remainders of different size. For i = 8 the quantity is
        // 100 * (1 + 1) = 200, the expected price 1.5, the company KH108 and the inquiry is
        // finished.
        Exec("insert into QuotePrice(QuotePriceGUID,PModel,PQuantity,PProductor,PPackage,PProductDate,ExpectPrice,"
             "CompanyCode,Linkman,Phone,OrderLevel,huoqi,AddUserID,AddUserName,CreateTime,UpdateTime,Finished,"
             "quotetype) values(" +
             guid + ",'" + parts[i].model + "'," + std::to_string(100 * (i % 7 + 1)) + ",'" + parts[i].brand + "','" +
             parts[i].package + "','202" + std::to_string(i % 5) + "','" + std::to_string(1 + i % 4) + ".5','KH" +
             std::to_string(100 + i % 9) + "','王经理','0755-8800" + std::to_string(i % 10) +
             "','A','3天',1,'admin',getdate(),getdate()," + (i % 3 ? "1" : "0") + ",1)");
        // Inquiries whose i is not a multiple of 3 are marked finished and get an offer; for i = 8
        // it comes from GY2 at 1.2.
        if (i % 3)
            Exec("insert into QuoteBao(QuotePriceGUID,BaoCmpCode,BaoLinkMan,BaoPhone,QuotePrice,AddTime,AddUserID,"
                 "AddUserName) values(" +
                 guid + ",'GY" + std::to_string(i % 6) + "','李工','021-6600','" + std::to_string(1 + i % 4) +
                 ".2',getdate(),1,'admin')");
    }
    main_->resize(1500, 820);
    QTest::mouseClick(list->btnqry, Qt::LeftButton);
    list->quotegrid->SelectRows({0});
    list->quotegrid->OpenDetail();
    // Lets the opened detail be laid out and painted before the window is captured.
    QApplication::processEvents();
    main_->grab().save(QString::fromLocal8Bit(dir) + "/quote-list.png");
}

}  // namespace
