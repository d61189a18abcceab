/*
 * Fills the settings from sys.ini, passing each field's initial value as the default of its read,
 * so the defaults are kept in the struct alone. A missing file is first created with just the
 * section header.
 */
#include "service/settings.h"

#include "remotedata/files/cfger.h"
#include "service/service_log.h"

#include <algorithm>
#include <fstream>

namespace svc {

ServiceSettings LoadSettings(const std::filesystem::path& folder, ServiceLog& log) {
    const auto path = folder / "sys.ini";
    if (!std::filesystem::exists(path)) std::ofstream(path) << "[System]\r\n";
    TCFGer ini(path.string());
    ini.SetSecton("System");
    ServiceSettings s;
    s.DBServer = ini.ReadString("DBServer", s.DBServer);
    s.dbport = ini.Readint("dbport", s.dbport);
    s.User = ini.ReadString("User", s.User);
    s.Ps = ini.ReadString("Ps", s.Ps);
    s.DBname = ini.ReadString("DBname", s.DBname);
    s.ServerPort = ini.Readint("ServerPort", s.ServerPort);
    s.AdminPassword = ini.ReadString("AdminPassword", s.AdminPassword);
    s.LoginKey = ini.ReadString("LoginKey", s.LoginKey);
    s.UpdateServer = ini.ReadString("UpdateServer", s.UpdateServer);
    s.AllowPlainHttp = ini.ReadBoolean("AllowPlainHttp", s.AllowPlainHttp);
    s.SystemdUnit = ini.ReadString("SystemdUnit", s.SystemdUnit);
    s.ZipLevel = ini.Readint("ZipLevel", s.ZipLevel);
    // A negative number counts as 0, so -5 keeps no rows.
    s.KeptResultRows = std::max(0, ini.Readint("KeptResultRows", s.KeptResultRows));
    // Read with an empty default, a key shows whether it is set at all. The first one found ends
    // the loop, so four set keys still log a single line.
    for (const char* key : {"DBServer", "dbport", "User", "Ps"}) {
        if (!ini.ReadString(key, "").empty()) {
            log.Mylog("sys.ini: DBServer, dbport, User and Ps are ignored; the database is a file of the data folder");
            break;
        }
    }
    return s;
}

}  // namespace svc
