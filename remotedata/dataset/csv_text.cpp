/*
 * Turns comma-separated text into records and values back into such text. Reading goes from a file
 * through an optional byte order mark check and text conversion into ParseCsvRecords, whose
 * records TableFromRecords makes into a table. Writing goes value by value, with CsvLine quoting
 * through CsvField so that the parser reads the same value back.
 */
#include "remotedata/dataset/csv_text.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "remotedata/text/text_codec.h"

namespace rd {

// One pass over the bytes with a flag for being inside quotes. There is no error path: a quote
// left open takes in the rest of the text as one field.
std::vector<std::vector<std::string>> ParseCsvRecords(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;       // inside a quoted field
    bool lineHasText = false;  // anything, even an empty quoted field, on this line

    auto endField = [&] {
        record.push_back(std::move(field));
        // A moved-from string has no guaranteed content, hence the clear.
        field.clear();
    };
    auto endRecord = [&] {
        if (lineHasText) {
            endField();
            records.push_back(std::move(record));
        }
        record.clear();
        field.clear();
        lineHasText = false;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else
                quoted = false;
            continue;
        }
        switch (c) {
            case '"':
                // Only a quote that opens a field quotes it; one inside is text.
                if (field.empty())
                    quoted = true;
                else
                    field += c;
                lineHasText = true;
                break;
            case ',':
                endField();
                lineHasText = true;
                break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                endRecord();
                break;
            case '\n':
                endRecord();
                break;
            default:
                field += c;
                lineHasText = true;
        }
    }
    // The last line may lack a line break, so its record is closed here; after a trailing break
    // this call adds nothing.
    endRecord();
    return records;
}

TextTable ReadCsvFile(const std::string& path) {
    // Cleared so that an older error is not reported; where a failed open leaves errno at 0,
    // ENOENT stands in.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno ? errno : ENOENT, std::generic_category(), "cannot open " + path);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw std::system_error(EIO, std::generic_category(), "cannot read " + path);
    std::string text = bytes.str();
    static constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (text.starts_with(kUtf8Mark))
        text.erase(0, kUtf8Mark.size());
    else
        text = Utf8FromAnsi(text);
    return TableFromRecords(ParseCsvRecords(text));
}

// The value a"b comes out as "a""b".
std::string CsvField(std::string_view value) {
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvLine(const std::vector<std::string>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += ',';
        line += CsvField(values[i]);
    }
    return line;
}

}  // namespace rd
