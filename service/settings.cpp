#include "settings.h"

#include "ini_file.h"
#include "service_log.h"

#include <fstream>

namespace svc {

ServiceSettings LoadSettings(const std::filesystem::path& folder, ServiceLog& log) {
    const auto path = folder / "sys.ini";
    if (!std::filesystem::exists(path)) std::ofstream(path) << "[System]\r\n";
    IniFile ini(path);
    ServiceSettings s;
    const std::string sec = "System";
    s.DBServer = ini.Read(sec, "DBServer", s.DBServer);
    s.dbport = ini.ReadInt(sec, "dbport", s.dbport);
    s.User = ini.Read(sec, "User", s.User);
    s.Ps = ini.Read(sec, "Ps", s.Ps);
    s.DBname = ini.Read(sec, "DBname", s.DBname);
    s.ServerPort = ini.ReadInt(sec, "ServerPort", s.ServerPort);
    s.AdminPassword = ini.Read(sec, "AdminPassword", s.AdminPassword);
    s.LoginKey = ini.Read(sec, "LoginKey", s.LoginKey);
    s.UpdateServer = ini.Read(sec, "UpdateServer", s.UpdateServer);
    s.ZipLevel = ini.ReadInt(sec, "ZipLevel", s.ZipLevel);
    for (const char* key : {"DBServer", "dbport", "User", "Ps"}) {
        if (ini.Has(sec, key)) {
            log.Mylog("sys.ini: DBServer, dbport, User and Ps are ignored; the database is a file of the data folder");
            break;
        }
    }
    return s;
}

}  // namespace svc
