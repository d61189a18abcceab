/*
 * Carries the [System] section of the configuration into two places in memory, the global login
 * state and the single ShellSettings object, and six options back out of the login state.
 * LoadClientConfig has to run before code that relies on the installation's addresses and keys,
 * such as the creation of the service link. ClearLoginState resets values of the user only, so the
 * server address and the options outlast it.
 */
#include "CorvaClient/shell/client_config.h"

#include "remotedata/files/cfger.h"
#include "remotedata/crypto/des.h"
#include "remotedata/files/file_utils.h"
#include "CorvaClient/foundation/baseform/login_state.h"

using namespace modules;

namespace shell {
namespace {

QString Text(const TCFGer& config, const char* key, const char* def) {
    return QString::fromStdString(config.ReadString(key, def));
}

}  // namespace

ShellSettings& Settings() {
    // Built at the first call with the default keys, so encryption has a key even before the
    // configuration is read. The list ends before standardPort, which therefore keeps its member
    // default of 8889.
    static ShellSettings settings{{}, {}, {}, {}, rd::kDefaultLoginKey, rd::kDefaultRememberedPasswordKey, false};
    return settings;
}

QString LoadClientConfig(TCFGer& config) {
    config.SetSecton("System");
    RemoteServerIp = Text(config, "Remoteip", "127.0.0.1");
    RemoteServerPort = config.Readint("RemotePort", 8889);
    LastServerIp = Text(config, "LastIP", "127.0.0.1");
    Sn = Text(config, "Sn", "");
    const QString title = Text(config, "AppTitle", kDefaultAppTitle);
    QuotePrompt = config.ReadBoolean("QuotePrompt", false);
    LackStockPrompt = config.ReadBoolean("LackStockPrompt", false);
    RecvMoneyPrompt = config.ReadBoolean("RecvMoneyPrompt", false);
    PayMoneyPrompt = config.ReadBoolean("PayMoneyPrompt", false);
    Close2Hide = config.ReadBoolean("Close2Hide", false);
    CachStock = config.ReadBoolean("CachStock", false);

    ShellSettings& s = Settings();
    s.updateFeedBase = Text(config, "UpdateUrl", "");
    s.lookupBase1 = Text(config, "LookupUrl", "");
    s.lookupBase2 = Text(config, "LookupUrl2", "");
    s.makerPage = Text(config, "HomePage", "");
    s.loginKey = config.ReadString("LoginKey", rd::kDefaultLoginKey);
    s.rememberKey = config.ReadString("PwdKey", rd::kDefaultRememberedPasswordKey);
    s.allowPlainHttp = config.ReadBoolean("AllowPlainHttp", false);
    return title;
}

void ClearLoginState() {
    CurrentUserId = 0;
    CurrentUserName.clear();
    CurrentPassword.clear();
    CurrentUserType = 0;
    SellOrderCodeMode = BuyOrderCodeMode = 0;
    BuyPrintRows = SellPrintRows = 6;
    PrivilegeList.clear();
    GridColumnList.clear();
}

void WriteOptionKeys(TCFGer& config) {
    // The selected section stays with the config object, and the login form switches it to "User",
    // so it is chosen again before writing.
    config.SetSecton("System");
    config.WriteBoolean("LackStockPrompt", LackStockPrompt);
    config.WriteBoolean("QuotePrompt", QuotePrompt);
    config.WriteBoolean("RecvMoneyPrompt", RecvMoneyPrompt);
    config.WriteBoolean("PayMoneyPrompt", PayMoneyPrompt);
    config.WriteBoolean("Close2Hide", Close2Hide);
    config.WriteBoolean("CachStock", CachStock);
}

std::string ConfigFilePath() {
    return (ProgramFolder() + QLatin1String(kConfigFileName)).toStdString();
}

}  // namespace shell
