/*
 * Fills datasets from .xls and .csv files and writes a dataset out as comma-separated text. On the
 * way in, a reader's text table becomes a packet of string columns that is loaded into the
 * dataset; a failure there comes back as false. On the way out, the dataset's own cursor is walked
 * record by record, and the whole text is built in memory before the file is replaced once.
 */
#include "remotedata/dataset/dataset_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/csv_text.h"
#include "platform/system/file_io.h"
#include "remotedata/files/file_utils.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/text/value_text.h"
#include "remotedata/dataset/xls_sheet.h"

namespace {

// Keeps the controls disabled for one scope while the cursor moves; the destructor enables them
// again on an early return and on an exception alike. The dataset must outlive it.
class ControlsDisabled {
public:
    explicit ControlsDisabled(TClientDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~ControlsDisabled() { ds_.EnableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    TClientDataSet& ds_;
};

// Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so two Chinese
// characters stored in six bytes count as 2.
std::size_t Utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Text columns as the desktop readers give them: 255 characters unless a
// value is longer. Empty cells are null, as those readers return them.
void LoadTable(const rd::TextTable& table, TClientDataSet& ds) {
    rd::DataPacket packet;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        std::size_t longest = 255;
        // Needs every row to be at least as wide as the column list, since row[c] is not checked.
        // A longest value of 300 characters gives size 300, one of 20 leaves 255.
        for (const auto& row : table.rows) longest = std::max(longest, Utf8Length(row[c]));
        rd::FieldDef def;
        def.name = table.columns[c];
        def.type = rd::FieldType::String;
        def.size = static_cast<std::int32_t>(longest);
        packet.fields.push_back(std::move(def));
    }
    for (const auto& row : table.rows) {
        rd::DataRow values;
        for (const auto& text : row) values.push_back(text.empty() ? rd::Variant() : rd::Variant(text));
        packet.rows.push_back(std::move(values));
    }
    ds.LoadFromPacket(std::move(packet));
    // The rows come from a file, not from a query: a later post must not be
    // turned into statements against the table of an earlier query.
    ds.SetCommandText({});
}

// The file is read completely before the dataset is touched, so a failed read leaves it as it was.
// A table without columns counts as unreadable.
template <typename Reader>
bool OpenTable(Reader read, TClientDataSet& ds) {
    try {
        const rd::TextTable table = read();
        if (table.columns.empty()) return false;
        LoadTable(table, ds);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool DataSetToCsvFile(std::string_view header, TClientDataSet& ds, const std::string& fileName) {
    if (!ds.Active() || ds.RecordCount() == 0) throw std::runtime_error("没有符合条件的数据");
    if (rd::IsBlank(fileName)) throw std::runtime_error("文件名不正确");

    ControlsDisabled disabled(ds);
    std::string text;
    std::vector<std::string> values(static_cast<std::size_t>(ds.FieldCount()));
    if (!header.empty()) {
        // Goes in as it is, without quoting, so the caller supplies a finished line without its
        // line break.
        text += header;
    } else {
        for (int f = 0; f < ds.FieldCount(); ++f) values[f] = ds.Fields(f).FieldName();
        text += rd::CsvLine(values);
    }
    text += "\r\n";
    ds.First();
    const int records = ds.RecordCount();
    for (int r = 0; r < records; ++r) {
        for (int f = 0; f < ds.FieldCount(); ++f) values[f] = ds.Fields(f).AsString();
        text += rd::CsvLine(values) + "\r\n";
        // No step after the last record, so the cursor stays on it.
        if (r + 1 < records) ds.Next();
    }
    // Covers the code page conversion as well as the write: a standard exception from either gives
    // false.
    try {
        platform::ReplaceFileDurably(fileName, rd::AnsiFromUtf8(text));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool OpenExcelSheet(const std::string& path, TClientDataSet& ds) {
    return OpenTable([&] { return rd::ReadFirstSheet(path); }, ds);
}

bool OpenCsvFile(const std::string& path, TClientDataSet& ds) {
    return OpenTable([&] { return rd::ReadCsvFile(path); }, ds);
}

bool OpenSpreadsheetFile(const std::string& path, TClientDataSet& ds) {
    std::string extension = std::filesystem::path(path).extension().string();
    // The cast matters: std::tolower is undefined for negative char values, which bytes above 127
    // can be.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".xls") return OpenExcelSheet(path, ds);
    if (extension == ".csv") return OpenCsvFile(path, ds);
    return false;
}
