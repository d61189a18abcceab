/*
 * Converts text between UTF-8 and a configurable code page through iconv. The page name is one
 * setting for the process, guarded by a mutex; each conversion copies it and opens its own iconv
 * descriptor, so conversions share no converter state. Pure ASCII text skips all of this and is
 * returned as it is, which relies on the page agreeing with ASCII below 0x80.
 */
#include "remotedata/text/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace rd {
namespace {

std::mutex g_codePageLock;
std::string g_codePage = "GBK";

// A name of digits only is taken as a Windows page number: "936" becomes "CP936".
std::string IconvName(const std::string& name) {
    bool digits = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    return digits ? "CP" + name : name;
}

class Converter {
public:
    Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {
        // When this throws, the destructor does not run, so iconv_close never gets the failed
        // handle. The message names whichever side is not UTF-8.
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw TextCodecError("unknown code page: " + (to == "UTF-8" ? from : to));
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input; an invalid or unmappable sequence is replaced
    // and conversion resumes after its first byte (or its whole UTF-8 char).
    std::string Run(std::string_view in, std::string_view replacement, bool inputIsUtf8) {
        std::string out;
        out.reserve(in.size() * 3 / 2 + 4);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buf[4096];
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, dst - buf);
            if (rc != static_cast<size_t>(-1)) continue;
            // The output buffer is full. iconv has already moved src past what it converted, so
            // the next round goes on from there.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip the offending character.
            size_t skip = inputIsUtf8 ? Utf8CharLength(static_cast<unsigned char>(*src)) : 1;
            // A character cut off at the end of the input can claim more bytes than are left.
            if (skip > srcLeft) skip = srcLeft;
            src += skip;
            srcLeft -= skip;
            out.append(replacement);
            // Returns the descriptor to its initial shift state before the text after the bad
            // sequence is converted.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        // Writes the closing shift sequence that a stateful encoding may need; without it the
        // output could end in a shifted state.
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, dst - buf);
        return out;
    }

private:
    static size_t Utf8CharLength(unsigned char lead) {
        if (lead < 0xC0) return 1;
        if (lead < 0xE0) return 2;
        if (lead < 0xF0) return 3;
        return 4;
    }
    iconv_t cd_;
};

bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

void SetAnsiCodePage(const std::string& name) {
    std::string iconvName = IconvName(name);
    // Opened before the lock is taken and the name stored, so an unknown page leaves the old
    // setting in force.
    Converter probe(iconvName, "UTF-8");  // throws when unknown
    std::lock_guard<std::mutex> guard(g_codePageLock);
    g_codePage = iconvName;
}

std::string AnsiCodePage() {
    std::lock_guard<std::mutex> guard(g_codePageLock);
    return g_codePage;
}

std::string AnsiFromUtf8(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    Converter c(AnsiCodePage(), "UTF-8");
    return c.Run(utf8, "?", true);
}

std::string Utf8FromAnsi(std::string_view ansi) {
    if (IsAscii(ansi)) return std::string(ansi);
    Converter c("UTF-8", AnsiCodePage());
    return c.Run(ansi, "\xEF\xBF\xBD", false);
}

// An unmappable character counts as the one byte of its '?' replacement.
std::size_t AnsiLength(std::string_view utf8) {
    return IsAscii(utf8) ? utf8.size() : AnsiFromUtf8(utf8).size();
}

}  // namespace rd
