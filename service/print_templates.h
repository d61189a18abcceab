#pragma once
// The default print templates: one report definition per print item, built
// into the program from dist/templates, so that a new database prints its
// documents from the first day.
#include <string>
#include <string_view>
#include <vector>

namespace tsql {
class Session;
}

namespace svc {

struct DefaultTemplate {
    std::string item;   // the print item, PrintTemplate.PrintItem
    std::string bytes;  // the definition file
};

const std::vector<DefaultTemplate>& DefaultPrintTemplates();

// Gives every print item without a PrintTemplate row its default template
// (Base64 text and the file's upper-case MD5, as the clients store a
// design); items that have a row keep it. Run whenever the data module
// connects, so a new database and an older one missing an item both get it.
void SeedPrintTemplates(tsql::Session& session);

// Standard Base64 in one line with "=" padding.
std::string Base64Of(std::string_view bytes);

}  // namespace svc
