/*
 * Keeps an ini file in memory as a list of sections, each a list of lines, and serves typed reads
 * and writes from it. Load decodes and splits the file, Find and WriteString locate keys in the
 * section named by CurrSecton, and the other typed members go through these two. Writes only set
 * changed_; Serialise rebuilds the whole text when UpdateFile or the destructor saves. One object
 * held by g_config serves the whole program.
 */
#include "remotedata/files/cfger.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/system/file_io.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/text/value_text.h"
#include "platform/text/ascii.h"

namespace {

std::string Trim(std::string_view text) {
    return std::string(platform::TrimBlank(text));
}

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path) {
    // A failed stream need not set errno, and code 0 would read as success, so EIO takes its
    // place.
    throw std::system_error(errno ? errno : EIO, std::generic_category(), what + " " + path);
}

std::unique_ptr<TCFGer> g_config;

}  // namespace

TCFGer::TCFGer(const std::string& ICfg) : path_(ICfg) {
    platform::CreateFileIfMissing(path_);
    Load();
}

TCFGer::~TCFGer() {
    if (!changed_) return;
    try {
        // An exception leaving a destructor would end the program, so a failed save is swallowed.
        UpdateFile();
    } catch (...) {
    }
}

void TCFGer::Load() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) ThrowFileError("cannot read", path_);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) ThrowFileError("cannot read", path_);

    // Decoding comes before any splitting: in a double-byte code page such as 936 the second byte
    // of a character can equal ']' and would pass for the end of a header.
    std::istringstream lines(rd::Utf8FromAnsi(bytes.str()));
    opter.push_back(Section{"", false, {}});  // lines before the first header
    for (std::string text; std::getline(lines, text);) {
        // getline removes only the LF. Serialise ends each line with CR LF, so a file with bare
        // LFs changes its line ends on the first save.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const std::string trimmed = Trim(text);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            opter.push_back(Section{Trim(std::string_view(trimmed).substr(1, trimmed.size() - 2)), true, {}});
            continue;
        }
        Line line;
        line.raw = text;
        // The first '=' separates, so "a=b=c" has the value "b=c". A line with nothing before the
        // '=' is kept as raw text.
        const std::size_t eq = text.find('=');
        const bool comment = !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
        if (eq != std::string::npos && !comment && !Trim(text.substr(0, eq)).empty()) {
            line.key = Trim(text.substr(0, eq));
            line.value = Trim(text.substr(eq + 1));
            // Keys above every header belong to no section and are only kept.
            line.isEntry = opter.back().hasHeader;
        }
        opter.back().lines.push_back(std::move(line));
    }
}

void TCFGer::SetSecton(std::string_view iSecton) {
    CurrSecton = std::string(iSecton);
}

// Sections that repeat a name are searched in file order as if they were one, and the first
// matching key wins. The pointer leads into the line vectors, so it must not be held across a
// write.
const TCFGer::Line* TCFGer::Find(std::string_view name) const {
    for (const auto& section : opter) {
        if (!section.hasHeader || !platform::AsciiEqualNoCase(section.name, CurrSecton)) continue;
        for (const auto& line : section.lines)
            if (line.isEntry && platform::AsciiEqualNoCase(line.key, name)) return &line;
    }
    return nullptr;
}

std::string TCFGer::ReadString(std::string_view IName, std::string_view IDefaultValue) const {
    const Line* line = Find(IName);
    if (!line || line->value.empty()) return std::string(IDefaultValue);
    return line->value;
}

int TCFGer::Readint(std::string_view IName, int IDefaultValue) const {
    const Line* line = Find(IName);
    if (!line) return IDefaultValue;
    return rd::TryParseInt32(line->value).value_or(IDefaultValue);
}

bool TCFGer::ReadBoolean(std::string_view IName, bool IDefaultValue) const {
    // The default passes through Readint as 1 or 0, so text that is no number, such as "abc",
    // gives back the caller's default.
    return Readint(IName, IDefaultValue ? 1 : 0) != 0;
}

rd::DateTime TCFGer::ReadDateTime(std::string_view IName, rd::DateTime IDefaultValue) const {
    const Line* line = Find(IName);
    if (!line) return IDefaultValue;
    return rd::ParseDateTimeText(line->value).value_or(IDefaultValue);
}

// Replaces the value of the first matching key in any section of the current name. Only when there
// is none does the key go into the first such section, or into a new one at the end of the file.
void TCFGer::WriteString(std::string_view IName, std::string_view IValue) {
    changed_ = true;
    Section* target = nullptr;
    for (auto& section : opter) {
        if (!section.hasHeader || !platform::AsciiEqualNoCase(section.name, CurrSecton)) continue;
        for (auto& line : section.lines) {
            if (line.isEntry && platform::AsciiEqualNoCase(line.key, IName)) {
                line.value = std::string(IValue);
                return;
            }
        }
        if (!target) target = &section;
    }
    if (!target) {
        opter.push_back(Section{CurrSecton, true, {}});
        // Taken after push_back, which may move the sections in memory.
        target = &opter.back();
    }
    // A new key goes after the section's last key, before trailing blank lines.
    auto at = target->lines.end();
    while (at != target->lines.begin() && !std::prev(at)->isEntry && Trim(std::prev(at)->raw).empty()) --at;
    Line line;
    line.key = std::string(IName);
    line.value = std::string(IValue);
    line.isEntry = true;
    target->lines.insert(at, std::move(line));
}

void TCFGer::Writeint(std::string_view IName, int IValue) {
    WriteString(IName, std::to_string(IValue));
}

void TCFGer::WriteBoolean(std::string_view IName, bool IValue) {
    WriteString(IName, IValue ? "1" : "0");
}

void TCFGer::WriteDateTime(std::string_view IName, rd::DateTime IValue) {
    WriteString(IName, IValue.ToString());
}

std::string TCFGer::Serialise() const {
    std::string out;
    // Starts as true so that the file does not open with a blank line.
    bool endsWithBlank = true;
    for (const Section& section : opter) {
        if (section.hasHeader) {
            // Sections stay apart by a blank line, as the desktop tools write them.
            if (!endsWithBlank) out += "\r\n";
            out += "[" + section.name + "]\r\n";
        }
        endsWithBlank = !section.hasHeader;
        for (const Line& line : section.lines) {
            // Entries are rebuilt from their trimmed parts, so "k = v" is saved as "k=v"; other
            // lines go back unchanged.
            out += (line.isEntry ? line.key + "=" + line.value : line.raw) + "\r\n";
            // Lines above the first header count as blank, so a comment directly above that header
            // stays next to it.
            endsWithBlank = !section.hasHeader || (!line.isEntry && Trim(line.raw).empty());
        }
    }
    return rd::AnsiFromUtf8(out);
}

void TCFGer::UpdateFile() {
    platform::ReplaceFileDurably(path_, Serialise());
    // Reached only when the replacement succeeded; after an exception the changes stay pending and
    // can be saved again.
    changed_ = false;
}

TCFGer& OpenConfigFile(const std::string& path) {
    // The old object must save before the new one loads. Assigning directly would load the stale
    // file first, and the old object would then write its changes behind the new one's back.
    // References returned earlier end here.
    g_config.reset();
    g_config = std::make_unique<TCFGer>(path);
    return *g_config;
}

TCFGer* ConfigFile() {
    return g_config.get();
}

void CloseConfigFile() {
    g_config.reset();
}
