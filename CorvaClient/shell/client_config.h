#pragma once
// The client's sys.ini: the [System] keys read at start into the login
// state, the option keys the settings window writes back, and the addresses
// and keys that the installation may change.
#include "CorvaClient/foundation/modules/program_folder.h"
#include <QString>

#include <string>

class TCFGer;

namespace shell {

inline constexpr const char* kConfigFileName = "sys.ini";
inline constexpr const char* kDefaultAppTitle = "VarunoCorvalink";

// Values of an installation rather than of a user. Every one has a key in
// [System] and a default; the two DES keys default to the built-in ones the
// data service and older installations use.
struct ShellSettings {
    QString updateFeedBase;       // UpdateUrl: scheme and host before "tools/corvaclient.xml"
    QString lookupBase1;          // LookupUrl: first address-lookup endpoint
    QString lookupBase2;          // LookupUrl2: second address-lookup endpoint
    QString makerPage;            // HomePage: the maker's web page
    std::string loginKey;         // LoginKey
    std::string rememberKey;      // PwdKey: key of the remembered password
    bool allowPlainHttp = false;  // AllowPlainHttp: update feed and files over plain HTTP
    // Not a key: the service's standard port, tried once when the
    // configured one cannot be reached (tests point it at their service).
    int standardPort = 8889;
};

// The settings of this process (read by LoadClientConfig).
ShellSettings& Settings();

// Reads [System] into the login state and the settings, in the order the
// start uses, and returns AppTitle.
QString LoadClientConfig(TCFGer& config);

// Nobody logged in: user values emptied, numbering modes 0, print rows 6,
// rights lists empty.
void ClearLoginState();

// Writes the six option keys of [System] from the login state.
void WriteOptionKeys(TCFGer& config);

// Full path of sys.ini beside the program.
std::string ConfigFilePath();

}  // namespace shell
