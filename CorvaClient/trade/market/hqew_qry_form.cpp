/*
 * Shows a marketplace's pages in an embedded browser that fills the form. setNetid picks the
 * marketplace and has to come before Navigate2Pmodel, which builds the search address from that
 * number and hands it to Navigate. When a load ends, a script made for the same number takes
 * elements out of the page, and pageCleaned is emitted after it has run. The form is registered
 * under its class name with a function that creates it.
 */
#include "CorvaClient/trade/market/hqew_qry_form.h"

#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/trade/market/market_address.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

THqewqryform::THqewqryform(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("THqewqryform"));
    setWindowTitle(QStringLiteral("华强网型号信息"));
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    wbbrowser = new QWebEngineView(this);
    wbbrowser->setObjectName(QStringLiteral("wbbrowser"));
    QWebEngineSettings* settings = wbbrowser->settings();
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    wbbrowser->page()->setAudioMuted(true);
    layout->addWidget(wbbrowser);
    // The signal is emitted from the script's callback, since runJavaScript returns before the
    // script has run. The script also runs after a failed load; ok passes the load's result on.
    connect(wbbrowser, &QWebEngineView::loadFinished, this, [this](bool ok) {
        wbbrowser->page()->runJavaScript(CleanupScript(), [this, ok](const QVariant&) { emit pageCleaned(ok); });
    });
}

void THqewqryform::setNetid(int value) {
    Fnet = value;
    const QString caption = market::MarketCaption(value);
    // An unknown marketplace gives an empty caption, and the title stays as it was.
    if (!caption.isEmpty()) setWindowTitle(caption);
}

QString THqewqryform::CleanupScript() const {
    // Every element is looked at once, however many go: the list is taken
    // before anything is removed. The fourth marketplace keeps its pictures,
    // which show the goods themselves.
    return QStringLiteral(
               "(function(keepPictures){var all=Array.prototype.slice.call(document.getElementsByTagName('*'));"
               "for(var i=0;i<all.length;i++){var e=all[i];var t=e.tagName.toUpperCase();"
               "if(t==='OBJECT'||t==='EMBED'){if(e.parentNode)e.parentNode.removeChild(e);continue;}"
               "if(!keepPictures&&t==='IMG'&&e.width>200&&e.parentNode)e.parentNode.removeChild(e);}"
               "return true;})(%1)")
        .arg(Fnet == 4 ? QStringLiteral("true") : QStringLiteral("false"));
}

void THqewqryform::Navigate(const QString& address) {
    wbbrowser->load(QUrl(address));
}

void THqewqryform::Navigate2Pmodel(const QString& pmodel) {
    Navigate(market::MarketAddress(Fnet, market::MarketBase(Fnet), pmodel));
}

static modules::ModuleRegistration registration(QStringLiteral("THqewqryform"),
                                                [](QWidget* owner) { return new THqewqryform(owner); });
