/*
 * Turns rows of texts into the bytes of an .xls file in two layers. WorkbookStream first builds
 * the BIFF8 stream: workbook globals with one shared copy of each distinct text, then a sheet
 * whose cells refer to those texts by index. XlsWorkbook then cuts that stream into 512-byte
 * sectors and wraps it in a compound file with header, FAT and directory. Everything is assembled
 * in memory in strings, with all numbers written little-endian by the Put functions.
 */
#include "bench/customers/xls_writer.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <map>

namespace bench {
namespace {

// Low byte first, as both formats demand: 0x0809 goes out as 09 08.
void Put16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
void Put64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// The length field counts the body alone, without the four bytes of kind and length before it.
std::string Record(std::uint16_t kind, const std::string& body) {
    std::string r;
    Put16(r, kind);
    Put16(r, std::uint16_t(body.size()));
    return r + body;
}

// A string as BIFF8 stores it: length, option flags 1 (UTF-16LE), the characters.
std::string UnicodeString(const std::string& utf8, bool wideLength) {
    // The length written is that of the UTF-16 text, not of the UTF-8 bytes: 客户 counts as 2, not
    // 6.
    const QString text = QString::fromStdString(utf8);
    std::string s;
    if (wideLength)
        Put16(s, std::uint16_t(text.size()));
    else
        s.push_back(char(text.size()));
    s.push_back(1);
    for (QChar c : text) Put16(s, c.unicode());
    return s;
}

// Opens a substream: type 0x0005 for the workbook globals, 0x0010 for a worksheet. Each one must
// be closed by an EOF record, kind 0x000A.
std::string Bof(std::uint16_t type) {
    std::string b;
    Put16(b, 0x0600);
    Put16(b, type);
    Put16(b, 0x0DBB);
    Put16(b, 0x07CC);
    Put32(b, 0);
    Put32(b, 0x0206);
    return Record(0x0809, b);
}

// The shared strings: SST and as many CONTINUE records as it takes, no
// string split across two records.
std::string SharedStrings(const std::vector<std::string>& strings, std::uint32_t uses) {
    // The largest body BIFF8 allows in one record.
    constexpr std::size_t kMax = 8224;
    std::string out;
    std::string body;
    // The table opens with two counts, all uses in cells and then the distinct texts. They stand
    // only in the first record, not in the CONTINUE records.
    Put32(body, uses);
    Put32(body, std::uint32_t(strings.size()));
    std::uint16_t kind = 0x00FC;
    for (const std::string& s : strings) {
        const std::string encoded = UnicodeString(s, true);
        // A string that would overflow the record starts the next one: with 8,200 bytes in the
        // body, one of 30 bytes moves on, since 8,230 is over 8,224.
        if (body.size() + encoded.size() > kMax) {
            out += Record(kind, body);
            body.clear();
            kind = 0x003C;
        }
        body += encoded;
    }
    return out + Record(kind, body);
}

std::string WorkbookStream(const std::vector<std::vector<std::string>>& rows) {
    // Maps a text to its place in `strings`, which keeps the order of first appearance. That place
    // is the number a cell stores.
    std::map<std::string, std::uint32_t> index;
    std::vector<std::string> strings;
    std::uint32_t uses = 0;
    std::string cells;
    std::uint16_t columns = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& v = rows[r][c];
            columns = std::max<std::uint16_t>(columns, std::uint16_t(c + 1));
            // An empty text gets no cell record, though it has already counted towards the sheet's
            // width.
            if (v.empty()) continue;
            // emplace leaves a known text with its old number. A text used in three cells is
            // stored once and adds 3 to `uses`.
            auto [it, added] = index.emplace(v, std::uint32_t(strings.size()));
            if (added) strings.push_back(v);
            ++uses;
            // Row, column, format index and string number. Row and column have 16 bits each, so
            // row numbers end at 65,535.
            std::string b;
            Put16(b, std::uint16_t(r));
            Put16(b, std::uint16_t(c));
            Put16(b, 15);
            Put32(b, it->second);
            cells += Record(0x00FD, b);  // LABELSST
        }
    // First row, row past the last, first column, column past the last, and a reserved field.
    std::string dimension;
    Put32(dimension, 0);
    Put32(dimension, std::uint32_t(rows.size()));
    Put16(dimension, 0);
    Put16(dimension, columns);
    Put16(dimension, 0);
    const std::string sheet = Bof(0x0010) + Record(0x0200, dimension) + cells + Record(0x000A, "");

    const std::string sst = SharedStrings(strings, uses);
    // The sheet's entry holds the sheet's position in the stream, which is the size of these
    // globals. As the offset has a fixed width, a pass with 0 gives the right size and a second
    // pass writes it in.
    const auto globals = [&](std::uint32_t offset) {
        std::string codepage;
        Put16(codepage, 1200);
        std::string bound;
        Put32(bound, offset);
        bound.push_back(0);
        bound.push_back(0);
        bound += UnicodeString("客户", false);
        return Bof(0x0005) + Record(0x0042, codepage) + Record(0x0085, bound) + sst + Record(0x000A, "");
    };
    return globals(std::uint32_t(globals(0).size())) + sheet;
}

// One directory entry of exactly 128 bytes, so four of them fill a sector. The name must fit into
// 64 bytes with its terminating zero.
std::string DirectoryEntry(const std::string& name, std::uint8_t kind, std::uint32_t child, std::uint32_t start,
                           std::uint64_t size) {
    std::string e;
    const QString n = QString::fromStdString(name);
    for (QChar c : n) Put16(e, c.unicode());
    // The terminator counts in the stored name length, while an unused entry must keep length 0.
    if (!name.empty()) Put16(e, 0);
    const std::uint16_t nameBytes = std::uint16_t(e.size());
    e.resize(64, '\0');
    Put16(e, nameBytes);
    e.push_back(char(kind));
    e.push_back(1);  // black
    // No left or right sibling: the root reaches its single stream through `child`.
    Put32(e, 0xFFFFFFFF);
    Put32(e, 0xFFFFFFFF);
    Put32(e, child);
    e.append(16, '\0');  // class id
    Put32(e, 0);
    e.append(16, '\0');  // times
    Put32(e, start);
    Put64(e, size);
    return e;
}

}  // namespace

std::string XlsWorkbook(const std::vector<std::vector<std::string>>& rows) {
    constexpr std::uint32_t kSector = 512, kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatMark = 0xFFFFFFFD;
    std::string stream = WorkbookStream(rows);
    if (stream.size() < 4096) stream.resize(4096, '\0');  // kept out of the mini stream
    // The size for the directory is taken before the padding to whole sectors below.
    const std::uint64_t size = stream.size();
    const std::uint32_t streamSectors = std::uint32_t((size + kSector - 1) / kSector);
    stream.resize(std::size_t(streamSectors) * kSector, '\0');
    // A FAT sector describes 128 sectors, and the FAT must cover itself, the directory and the
    // stream. For 200 stream sectors one is too few (128 < 202), and two suffice (256 against
    // 203).
    std::uint32_t fatSectors = 1;
    while (fatSectors * (kSector / 4) < fatSectors + 1 + streamSectors) ++fatSectors;
    // 109 FAT sectors cover 13,952 sectors, about 7 MB. Anything larger yields an empty string,
    // which a caller has to check for.
    if (fatSectors > 109) return {};  // beyond the header's own list of FAT sectors

    std::vector<std::uint32_t> fat(std::size_t(fatSectors) * (kSector / 4), kFree);
    for (std::uint32_t i = 0; i < fatSectors; ++i) fat[i] = kFatMark;
    // Sectors lie in the order FAT, directory, stream, and the final concatenation must keep to
    // it.
    const std::uint32_t directory = fatSectors, first = fatSectors + 1;
    fat[directory] = kEnd;
    // Each entry names the next sector. With one FAT sector and eight stream sectors, entries 2 to
    // 8 point to 3 to 9, and entry 9 ends the chain.
    for (std::uint32_t i = 0; i < streamSectors; ++i) fat[first + i] = i + 1 < streamSectors ? first + i + 1 : kEnd;

    std::string out("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');
    Put16(out, 0x003E);
    Put16(out, 0x0003);
    Put16(out, 0xFFFE);
    // Sector sizes as powers of two: 9 gives 512 bytes, 6 gives 64 for the mini stream.
    Put16(out, 9);
    Put16(out, 6);
    out.append(6, '\0');
    for (std::uint32_t v : {0u, fatSectors, directory, 0u, 4096u, kEnd, 0u, kEnd, 0u}) Put32(out, v);
    // These 109 slots bring the header to exactly 512 bytes. Sector 0 begins right after it.
    for (std::uint32_t i = 0; i < 109; ++i) Put32(out, i < fatSectors ? i : kFree);
    for (std::uint32_t v : fat) Put32(out, v);
    std::string dir = DirectoryEntry("Root Entry", 5, 1, kEnd, 0) + DirectoryEntry("Workbook", 2, kFree, first, size);
    // Two unused entries fill the directory sector, so that the stream starts on a sector
    // boundary.
    dir += DirectoryEntry("", 0, kFree, 0, 0) + DirectoryEntry("", 0, kFree, 0, 0);
    return out + dir + stream;
}

}  // namespace bench
