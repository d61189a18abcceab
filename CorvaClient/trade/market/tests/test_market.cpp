// The marketplace tab: its addresses as a table, and a local page loaded
// offscreen (no network) from which plug-in objects and large pictures go.
#include "CorvaClient/trade/market/hqew_qry_form.h"
#include "CorvaClient/trade/market/market_address.h"

#include "testing/gui_test_env.h"
#include "testing/temp_folder.h"

#include <QSignalSpy>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// The browser runs as root in the test machines and has no graphics card.
const bool kFlags = [] {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    return true;
}();

TEST(MarketAddress, TheModelIsEncodedIntoTheAddress) {
    struct Case {
        int netid;
        QString model, address;
    } cases[] = {
        {1, " LM358 ", "B/partsearch/LM358.html"},
        {2, "AD8/2?x#y", "B/ic/AD8%2F2%3Fx%23y.html"},
        {3, "电阻 10K", "B/ic/sell_search.html?keyword=%E7%94%B5%E9%98%BB%2010K"},
        {4, "A&B=C", "B/search?q=A%26B%3DC"},
        {5, "LM358", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(market::MarketAddress(c.netid, "B/", c.model), c.address) << c.netid;
}

TEST(MarketAddress, CaptionsOfTheTabs) {
    EXPECT_EQ(market::MarketCaption(1), "IC交易网型号查询");
    EXPECT_EQ(market::MarketCaption(4), "淘宝网型号查询");
    THqewqryform tab;
    tab.setNetid(9);
    EXPECT_EQ(tab.windowTitle(), "华强网型号信息");
    EXPECT_EQ(tab.netid(), 9);
    tab.setNetid(2);
    EXPECT_EQ(tab.windowTitle(), "华强网型号查询");
}

// Loads the page into a tab of the marketplace and answers the count of
// OBJECT, EMBED and IMG elements left.
QVariantList LoadAndCount(int netid, const QString& html) {
    rdtest::TempFolder folder("market");
    const QString path = QString::fromStdString(folder.Write("page.html", html.toStdString()));
    THqewqryform tab;
    tab.setNetid(netid);
    tab.resize(800, 600);
    tab.show();
    QSignalSpy cleaned(&tab, &THqewqryform::pageCleaned);
    tab.Navigate(QUrl::fromLocalFile(path).toString());
    EXPECT_TRUE(cleaned.wait(60000));
    QVariant result;
    bool done = false;
    tab.Browser()->page()->runJavaScript(
        "[document.getElementsByTagName('object').length,document.getElementsByTagName('embed').length,"
        "Array.prototype.map.call(document.getElementsByTagName('img'),function(i){return i.id;}).join(',')]",
        [&](const QVariant& v) {
            result = v;
            done = true;
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    return result.toList();
}

const char* const kPage =
    "<html><body><object id='o1' data='x.swf' width='10' height='10'></object>"
    "<img id='a' width='201' height='5'><img id='b' width='300' height='5'><img id='c' width='200' height='5'>"
    "<embed id='e' src='y.swf'><p>text</p></body></html>";

TEST(MarketTab, PluginObjectsAndLargePicturesGo) {
    const QVariantList left = LoadAndCount(2, QString::fromLatin1(kPage));
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left[0].toInt(), 0);
    EXPECT_EQ(left[1].toInt(), 0);
    EXPECT_EQ(left[2].toString(), "c");  // 200 pixels wide stays; two large ones in a row both go
}

TEST(MarketTab, TheFourthMarketplaceKeepsItsPictures) {
    const QVariantList left = LoadAndCount(4, QString::fromLatin1(kPage));
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left[0].toInt(), 0);
    EXPECT_EQ(left[2].toString(), "a,b,c");
}

}  // namespace
