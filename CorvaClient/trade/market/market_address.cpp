/*
 * Turns a marketplace number and a model into the caption of a tab and the address of a search
 * page. MarketBase supplies the start of the address, from sys.ini or a built-in default, and
 * MarketAddress joins the path and the encoded model to the base its caller passes in. Numbers
 * outside 1 to 4 give empty texts throughout.
 */
#include "CorvaClient/trade/market/market_address.h"

#include "CorvaClient/foundation/modules/program_folder.h"

#include <QSettings>
#include <QUrl>

namespace market {
namespace {

// The encoded text is plain ASCII, so reading it as Latin-1 loses nothing; "A/B" becomes "A%2FB".
QString Encoded(const QString& model) {
    return QString::fromLatin1(QUrl::toPercentEncoding(model.trimmed()));
}

}  // namespace

QString MarketCaption(int netid) {
    switch (netid) {
        case 1:
            return QStringLiteral("IC交易网型号查询");
        case 2:
            return QStringLiteral("华强网型号查询");
        case 3:
            return QStringLiteral("维库网型号查询");
        case 4:
            return QStringLiteral("淘宝网型号查询");
        default:
            return {};
    }
}

QString MarketBase(int netid) {
    static const char* const defaults[] = {"https://www.ic.net.cn/", "https://www.hqew.com/", "https://www.dzsc.com/",
                                           "https://s.taobao.com/"};
    // Checked before defaults is indexed with netid - 1, which is within the array only for 1 to
    // 4.
    if (netid < 1 || netid > 4) return {};
    QSettings ini(modules::ProgramFolder() + QStringLiteral("sys.ini"), QSettings::IniFormat);
    QString base = ini.value(QStringLiteral("Market/Net%1").arg(netid), QString::fromLatin1(defaults[netid - 1]))
                       .toString()
                       .trimmed();
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base;
}

QString MarketAddress(int netid, const QString& base, const QString& model) {
    switch (netid) {
        case 1:
            return base + QStringLiteral("partsearch/") + Encoded(model) + QStringLiteral(".html");
        case 2:
            return base + QStringLiteral("ic/") + Encoded(model) + QStringLiteral(".html");
        case 3:
            return base + QStringLiteral("ic/sell_search.html?keyword=") + Encoded(model);
        case 4:
            return base + QStringLiteral("search?q=") + Encoded(model);
        default:
            return {};
    }
}

}  // namespace market
