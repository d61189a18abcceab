/*
 * Encodes the built-in report definitions and inserts those whose print item has no row yet in
 * PrintTemplate. The Base64 text and the MD5 are both made from the same raw definition bytes, so
 * the digest is that of the file and not of its encoded text.
 */
#include "service/print_templates.h"

#include "remotedata/crypto/md5.h"
#include "remotedata/text/sql_value.h"
#include "platform/tsql/engine.h"

#include <set>

namespace svc {

std::string Base64Of(std::string_view bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // A group of n bytes gives n + 1 digits, the rest is padding: the single byte 0x41 makes
        // the group 0x410000, whose first two digits are both 16, hence "QQ==".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

void SeedPrintTemplates(tsql::Session& session) {
    // A database without the table is left as it is; the queries below would fail there.
    if (session.Query("select 1 where " + rd::SqlTableExists("PrintTemplate")).rows.empty()) return;
    std::set<std::string> present;
    for (const auto& row : session.Query("select PrintItem from PrintTemplate").rows)
        if (!row.empty()) present.insert(row[0].text);
    for (const DefaultTemplate& t : DefaultPrintTemplates()) {
        if (present.count(t.item)) continue;
        session.Execute("insert into PrintTemplate(PrintItem,[Template],MD5) values(:item,:template,:md5)",
                        {{"item", tsql::Value::Str(t.item)},
                         {"template", tsql::Value::Str(Base64Of(t.bytes))},
                         {"md5", tsql::Value::Str(MD5DigestToHex(MD5OfBytes(t.bytes)))}});
    }
}

}  // namespace svc
