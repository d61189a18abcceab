#pragma once
// Read access to the service's ini files (sys.ini, update.ini).
#include <filesystem>
#include <map>
#include <string>

namespace svc {

class IniFile {
public:
    explicit IniFile(const std::filesystem::path& path);
    std::string Read(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInt(const std::string& section, const std::string& key, int def) const;
    bool Has(const std::string& section, const std::string& key) const;

private:
    std::map<std::string, std::string> values_;  // "section\nkey" lower case -> value
};

}  // namespace svc
