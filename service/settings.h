#pragma once
// The service's sys.ini (section "System"), read once at start.
#include "remotedata/protocol/compressed_stream.h"

#include <filesystem>
#include <string>

namespace svc {

class ServiceLog;

struct ServiceSettings {
    // Kept for the configuration files of existing installations; the
    // database is a file of the data folder, so these four have no use here.
    std::string DBServer = "127.0.0.1";
    int dbport = 2001;
    std::string User = "sa";
    std::string Ps;

    std::string DBname = "ICcorva";
    int ServerPort = 8889;
    // Initial password of the account "admin" of a fresh database.
    std::string AdminPassword = "admin";
    // The key under which passwords travel and are stored (first 8 bytes).
    std::string LoginKey = "zk70926153";
    // Scheme and host of the service's update feed; empty: no check.
    std::string UpdateServer;
    // Lets the self-update fetch over plain HTTP; off, only HTTPS with a
    // checked certificate is used, since the downloads replace programs.
    bool AllowPlainHttp = false;
    // The systemd unit that runs the service; empty: the one systemd started
    // this process in, if any. The updater restarts the service through it.
    std::string SystemdUnit;
    // Level of the zlib streams the service writes (1 fastest to 12
    // smallest); every zlib reader decodes any level.
    int ZipLevel = rd::kDefaultCompressionLevel;
    // Rows of grouped open quantities (and the order lines behind them) that
    // the database's sessions keep in memory, all together, between stock
    // searches; 0 keeps none and groups on every search.
    int KeptResultRows = 2'000'000;
};

// Reads <folder>/sys.ini, creating it when missing; a missing or empty key
// gives its default. Writes one line to "mylog" when a key that has no use here is set.
ServiceSettings LoadSettings(const std::filesystem::path& folder, ServiceLog& log);

}  // namespace svc
