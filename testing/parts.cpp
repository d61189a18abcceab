/*
 * Reads a tab-separated part list into records on the first call and gives the same vector to
 * every later caller. If the read throws, nothing is kept and the next call tries again.
 */
#include "testing/parts.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace svctest {
namespace {

std::vector<RealPart> ReadParts(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the part list " + path);
    std::vector<RealPart> parts;
    std::string line;
    std::getline(in, line);  // model, brand, package, category
    while (std::getline(in, line)) {
        // A list with CRLF line ends would otherwise keep the '\r' in the category, and a blank
        // line would become a part.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream fields(line);
        RealPart part;
        std::getline(fields, part.model, '\t');
        std::getline(fields, part.brand, '\t');
        std::getline(fields, part.package, '\t');
        std::getline(fields, part.category, '\t');
        parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace

const std::vector<RealPart>& RealParts() {
    static const std::vector<RealPart> parts = ReadParts(CORVA_PARTS_FILE);
    return parts;
}

}  // namespace svctest
