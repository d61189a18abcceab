#include "platform/tsql/order_key.h"

#include "platform/tsql/collation.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

namespace tsql {
namespace {

// SQLite orders NULL, then numbers, then texts, then blobs.
enum Tag : char { kNull = 1, kNumber = 2, kText = 3, kBlob = 4 };

void PutBigEndian(std::string& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A number as a double whose bits compare as the numbers do, then what an
// integer beyond 2^53 differs from that double by: SQLite compares integers
// and doubles exactly, so 2^53 + 1 stays above the double 2^53.
void PutNumber(std::string& out, double rounded, std::int32_t rest) {
    if (rounded == 0) rounded = 0;  // -0.0 and 0.0 are equal numbers
    std::uint64_t bits = std::bit_cast<std::uint64_t>(rounded);
    bits = (bits >> 63) ? ~bits : bits | (1ull << 63);
    out.push_back(kNumber);
    PutBigEndian(out, bits, 8);
    PutBigEndian(out, static_cast<std::uint32_t>(rest) ^ 0x80000000u, 4);
}

void PutInteger(std::string& out, std::int64_t v) {
    const double rounded = static_cast<double>(v);
    // Beyond 2^53 the double is a whole number within int128 and the
    // difference is at most 2^10.
    const __int128 rest = static_cast<__int128>(v) - static_cast<__int128>(rounded);
    PutNumber(out, rounded, static_cast<std::int32_t>(rest));
}

// Bytes as memcmp compares them, the shorter first: a zero byte becomes
// 00 FF and two zeros close the value.
void PutBytes(std::string& out, Tag tag, const char* p, std::size_t n) {
    out.push_back(tag);
    const char* end = p + n;
    while (p < end) {
        const char* zero = static_cast<const char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
        if (!zero) {
            out.append(p, end);
            break;
        }
        out.append(p, zero);
        out.append("\0\xFF", 2);
        p = zero + 1;
    }
    out.append(2, '\0');
}

void PutTerm(sqlite3_stmt* s, const OrderKeyTerm& term, std::string& key) {
    const int i = term.column;
    switch (sqlite3_column_type(s, i)) {
        case SQLITE_NULL:
            key.push_back(kNull);
            return;
        case SQLITE_INTEGER:
            PutInteger(key, sqlite3_column_int64(s, i));
            return;
        case SQLITE_FLOAT:
            PutNumber(key, sqlite3_column_double(s, i), 0);
            return;
        case SQLITE_TEXT: {
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, i));
            if (!term.collated) return PutBytes(key, kText, p, n);
            key.push_back(kText);
            collation::AppendSortKey(std::string_view(p ? p : "", p ? n : 0), key);
            return;
        }
        default: {
            auto p = static_cast<const char*>(sqlite3_column_blob(s, i));
            PutBytes(key, kBlob, p, p ? static_cast<std::size_t>(sqlite3_column_bytes(s, i)) : 0);
            return;
        }
    }
}

}  // namespace

void AppendOrderKey(sqlite3_stmt* s, const RowOrder& order, std::string& key) {
    for (const OrderKeyTerm& term : order.terms) {
        const std::size_t from = key.size();
        PutTerm(s, term, key);
        // No term's bytes begin another's, so turned over they compare the
        // other way round at the same byte.
        if (term.descending)
            for (std::size_t b = from; b < key.size(); ++b) key[b] = static_cast<char>(~key[b]);
    }
}

void RowKeys::Clear() {
    bytes_.clear();
    starts_.clear();
}

void RowKeys::Add(std::string_view key) {
    starts_.push_back(bytes_.size());
    bytes_.append(key);
}

std::vector<std::uint32_t> RowKeys::Order() const {
    const std::size_t n = starts_.size();
    std::vector<std::string_view> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t end = i + 1 < n ? starts_[i + 1] : bytes_.size();
        keys[i] = std::string_view(bytes_).substr(starts_[i], end - starts_[i]);
    }
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    return order;
}

}  // namespace tsql
