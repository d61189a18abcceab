#pragma once
// The data packet: one result set (its columns and all its rows) as bytes.
// The data service encodes what a query returned, the client decodes it into
// a TClientDataSet. The byte layout is described in data_packet.md.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "remotedata/dataset/field.h"
#include "remotedata/dataset/variant.h"

namespace rd {

class DataPacketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using DataRow = std::vector<Variant>;

struct DataPacket {
    std::vector<FieldDef> fields;
    std::vector<DataRow> rows;  // each row holds one value per field, in field order
};

// Throws DataPacketError for a row of the wrong width, a field name that is
// empty or repeated, or a value that does not convert to its field's type.
// A value of another kind is converted (an int64 into an Integer column, a
// double into a Currency column at 4 decimals, rounded half away from zero).
std::string EncodeDataPacket(const std::vector<FieldDef>& fields, const std::vector<DataRow>& rows);
std::string EncodeDataPacket(const DataPacket& packet);

// Checks every count and length against the bytes that are left before it
// allocates; a malformed packet throws DataPacketError saying where.
DataPacket DecodeDataPacket(std::string_view bytes);

// Limits a packet may not exceed; a decoder refuses more.
inline constexpr std::size_t kMaxPacketFields = 4096;
inline constexpr std::size_t kMaxFieldNameBytes = 1024;

}  // namespace rd
