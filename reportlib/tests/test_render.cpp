// The banded renderer: pagination of a sales-order template, its pages
// against golden images, and the PDF written through the print path.
#include "reportlib/model/qr_controls.h"
#include "reportlib/tests/report_fixtures.h"
#include "reportlib/render/report_output.h"
#include "reportlib/render/report_renderer.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kest;
using namespace kesttest;

namespace {

// The print time handed to the renderer for the golden pages: fixed, so that nothing drawn from it
// changes between runs.
const QDateTime kPrintedAt(QDate(2024, 3, 5), QTime(10, 0, 0));

class RenderTest : public ::testing::Test {
protected:
    // The sales-order template filled with n rows, as a library call fills it.
    std::unique_ptr<TDesignForm> SalesOrder(int rows) {
        // The content file is named by its row count, so forms of different sizes made in one test
        // don't overwrite each other's data.
        auto form = std::make_unique<TDesignForm>();
        form->LoadDesignFile(FixturePath(QStringLiteral("sell_order.xml")));
        form->LoadDbFields(kSalesFields.split(QLatin1Char(';')));
        const QString content = dir.filePath(QStringLiteral("content%1.xml").arg(rows));
        WriteBytes(content, SalesContent(rows));
        form->LoadContentFile(content);
        return form;
    }
    // Element names in the order the bands were placed. The tests call first() and last() on the
    // result, which needs a page with at least one band.
    static QStringList Kinds(const PlannedPage& page) {
        QStringList kinds;
        for (const PlacedBand& placed : page.bands) kinds << QLatin1String(InfoOf(placed.band->BandType()).element);
        return kinds;
    }
    QTemporaryDir dir;
};

TEST_F(RenderTest, DetailRowsFlowAcrossPagesWithRepeatedHeadersAndFooters) {
    const struct {
        int rows;
        int pages;
    } cases[] = {{0, 1}, {3, 1}, {30, 1}, {300, 8}};
    for (const auto& c : cases) {
        auto form = SalesOrder(c.rows);
        const auto pages = PlanPages(form->Reportfrm());
        ASSERT_EQ(static_cast<int>(pages.size()), c.pages) << c.rows;
        int details = 0;
        // Runs on across the pages: a row lost or printed twice at a page break shows as a wrong
        // number. With 30 rows the details must read 0 to 29, in order.
        int expectedRow = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const QStringList kinds = Kinds(pages[p]);
            // The title must open the first page, and the column header each later one. As every
            // page holds exactly one column header, the first page has its own after the title.
            EXPECT_EQ(kinds.first(), p == 0 ? QStringLiteral("XmlTitle") : QStringLiteral("XmlColumn"));
            EXPECT_EQ(kinds.count(QStringLiteral("XmlColumn")), 1);
            EXPECT_EQ(kinds.last(), QStringLiteral("XmlFoot"));
            EXPECT_EQ(kinds.contains(QStringLiteral("XmlSum")), p + 1 == pages.size());
            for (const PlacedBand& placed : pages[p].bands) {
                if (placed.band->BandType() != BandKind::Detail) continue;
                EXPECT_EQ(placed.row, expectedRow++);
                ++details;
            }
            // The footer is the last band placed, and the others must end at or above its top. It
            // is told apart by address, since its own bottom lies below that top; the 0.001
            // absorbs rounding in the positions.
            const PlacedBand& footer = pages[p].bands.back();
            for (const PlacedBand& placed : pages[p].bands)
                if (&placed != &footer) EXPECT_LE(placed.top + placed.band->Height, footer.top + 0.001);
        }
        EXPECT_EQ(details, c.rows);
    }
}

TEST_F(RenderTest, FirstPageHeaderAndLastPageFooterOptions) {
    for (const bool on : {true, false}) {
        auto form = SalesOrder(100);
        TQuickRep& report = form->Reportfrm().RepDesign();
        report.EnableBand(BandKind::PageHeader, QStringLiteral("PageHeaderBand1"))->Height = 20;
        report.XmlFirstHead = on;
        report.XmlLastFoot = on;
        const auto pages = PlanPages(form->Reportfrm());
        // Three pages make pages[1] a true middle page, neither first nor last, where header and
        // footer must appear whatever the two options say.
        ASSERT_GE(pages.size(), 3u);
        EXPECT_EQ(Kinds(pages.front()).contains(QStringLiteral("XmlHead")), on);
        EXPECT_TRUE(Kinds(pages[1]).contains(QStringLiteral("XmlHead")));
        EXPECT_TRUE(Kinds(pages[1]).contains(QStringLiteral("XmlFoot")));
        EXPECT_EQ(Kinds(pages.back()).contains(QStringLiteral("XmlFoot")), on);
    }
}

TEST_F(RenderTest, ClosedDataSetPrintsNoDetailAndDesignDataSetOneBlankRow) {
    // A design file that cannot be read must not throw here; the form still plans one page.
    TDesignForm closed;
    closed.LoadDesignFile(QStringLiteral("/nonexistent/none.xml"));
    const auto closedPages = PlanPages(closed.Reportfrm());
    EXPECT_EQ(closedPages.size(), 1u);
    for (const PlacedBand& placed : closedPages.front().bands) EXPECT_NE(placed.band->BandType(), BandKind::Detail);

    // Design loaded, but no fields or content: the data set offers one row whose value is a single
    // space.
    TDesignForm design;
    design.LoadDesignFile(FixturePath(QStringLiteral("sell_order.xml")));
    const auto pages = PlanPages(design.Reportfrm());
    int details = 0;
    for (const PlacedBand& placed : pages.front().bands) details += placed.band->BandType() == BandKind::Detail;
    EXPECT_EQ(details, 1);
    EXPECT_EQ(design.Reportfrm().ds().Value(0, QStringLiteral("pprice")), QStringLiteral(" "));
}

// The share of pixels that differ clearly; antialiasing noise stays below.
double DifferentShare(const QImage& a, const QImage& b) {
    // Images of different sizes count as wholly different, so the loops below can index both
    // alike.
    if (a.size() != b.size()) return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 different = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // The channel that differs most decides: 200 against 130 in green alone gives 70 and
            // counts, while a difference of exactly 64 doesn't.
            const int d = qMax(qAbs(qRed(p[col]) - qRed(q[col])),
                               qMax(qAbs(qGreen(p[col]) - qGreen(q[col])), qAbs(qBlue(p[col]) - qBlue(q[col]))));
            different += d > 64;
        }
    }
    return double(different) / (double(x.width()) * x.height());
}

TEST_F(RenderTest, PagesMatchTheGoldenImages) {
    // Pages count from 0 here and from 1 in the file names: page 7 of the 300-row order is p8.
    const struct {
        int rows;
        int page;
        const char* golden;
    } cases[] = {
        {3, 0, "sell_order_3_p1.png"},
        {30, 0, "sell_order_30_p1.png"},
        {300, 0, "sell_order_300_p1.png"},
        {300, 7, "sell_order_300_p8.png"},
    };
    for (const auto& c : cases) {
        auto form = SalesOrder(c.rows);
        const QImage page = ReportRenderer(form->Reportfrm(), kPrintedAt).RenderPage(c.page, 96);
        // A4 at 96 dpi: 210 mm / 25.4 * 96 = 793.7 and 297 mm / 25.4 * 96 = 1122.5, as whole
        // pixels.
        EXPECT_EQ(page.size(), QSize(794, 1123));
        const QString golden = QStringLiteral(CORVA_TEST_DATA_DIR "/golden/") + QLatin1String(c.golden);
        // In update mode the new image replaces the golden first, so the comparison below reads
        // back this same page.
        if (UpdatingGoldens()) page.save(golden);
        const QImage expected(golden);
        ASSERT_FALSE(expected.isNull()) << c.golden;
        const double share = DifferentShare(page, expected);
        // Of 794 x 1123 = 891,662 pixels, at most 2,674 may differ clearly.
        EXPECT_LT(share, 0.003) << c.golden;
        if (share >= 0.003) page.save(dir.filePath(QLatin1String(c.golden)));
    }
}

TEST_F(RenderTest, PrintPathWritesThePdfWithItsPagesAndTexts) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing (scripts/install-deps installs them)";
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    // The setting sends print() into a file; it is removed right after the call, so later tests in
    // the process don't inherit it.
    qputenv(kPrintFileSetting, pdf.toLocal8Bit());
    auto form = SalesOrder(300);
    form->print();
    qunsetenv(kPrintFileSetting);
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    // The line end after the 8 keeps a count such as 80 from matching.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+8\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QStringList parts =
        QString::fromUtf8(ReadBytes(FixturePath(QStringLiteral("parts.txt")))).split(QLatin1Char('\n'));
    // The last row has index 299, and the part names repeat every 60 rows, so it shows the name at
    // 299 % 60 = 59.
    for (const QString& expected : {QStringLiteral("深圳市科斯特电子有限公司"), QStringLiteral("上海华联电子"),
                                    QStringLiteral("型号"), parts.at(0), parts.at(299 % 60), QStringLiteral("3000"),
                                    QStringLiteral("请于三日内付款"), QStringLiteral("谢谢合作")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_EQ(text.count(QChar(0x0C)), 8);  // one form feed per page
}

TEST_F(RenderTest, SavedPdfOfAnUnwritablePathFails) {
    auto form = SalesOrder(3);
    EXPECT_THROW(SavePdf(ReportRenderer(form->Reportfrm()), QStringLiteral("/nonexistent/folder/x.pdf")),
                 std::runtime_error);
}

}  // namespace
