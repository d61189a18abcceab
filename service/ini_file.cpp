/*
 * Loads an ini file once into a map and answers lookups from it without regard to case. A file
 * that cannot be opened gives an empty map, so every read then returns its default.
 */
#include "ini_file.h"

#include "remotedata/text/text_codec.h"

#include "sql_text.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace svc {
IniFile::IniFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line, section;
    while (std::getline(in, line)) {
        line = svc::Trim(rd::Utf8FromAnsi(line));
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = svc::Lower(svc::Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Splits at the first '=', so "a=b=c" gives "b=c". A repeated key keeps its last value,
        // and keys above the first section header belong to the section "".
        values_[section + "\n" + svc::Lower(svc::Trim(line.substr(0, eq)))] = svc::Trim(line.substr(eq + 1));
    }
}

bool IniFile::Has(const std::string& section, const std::string& key) const {
    return values_.count(svc::Lower(section) + "\n" + svc::Lower(key)) > 0;
}

std::string IniFile::Read(const std::string& section, const std::string& key, const std::string& def) const {
    auto it = values_.find(svc::Lower(section) + "\n" + svc::Lower(key));
    return it == values_.end() ? def : it->second;
}

int IniFile::ReadInt(const std::string& section, const std::string& key, int def) const {
    try {
        std::size_t used = 0;
        // A missing or empty value makes stoi throw and so gives the default. The whole text must
        // be a number: for "12x" stoi uses 2 of 3 characters, and def is returned.
        std::string v = Read(section, key, "");
        int n = std::stoi(v, &used);
        return used == v.size() ? n : def;
    } catch (...) {
        return def;
    }
}

}  // namespace svc
