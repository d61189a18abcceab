#pragma once
// A query's result as the data packet that the client's dataset loads.
// Columns keep their names; an unnamed column becomes "Column<n>" and a
// repeated name gets "_<n>", since the dataset needs unique names.
#include "platform/tsql/engine.h"
#include "platform/tsql/row_stream.h"

#include "remotedata/dataset/data_packet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

// Writes the rows of a streamed query straight into a data packet, value
// by value from the engine's columns: no result set, no per-value copies.
class ResultPacketWriter : public tsql::RowSink {
public:
    // Clears `out`, keeping its memory for the packet.
    explicit ResultPacketWriter(std::string& out);
    ~ResultPacketWriter() override;
    void Begin(const std::vector<tsql::Column>& columns) override;
    void Row(const tsql::RowView& row) override;
    // Rows written as they come, then moved into the order of their keys.
    bool OrdersByKey() const override { return true; }
    void KeyedRow(const tsql::RowView& row, std::string_view key) override;
    void EndKeyed() override;
    // Completes the packet; a text that gave no rows at all makes the empty
    // packet of no fields.
    void Finish();

private:
    std::string& out_;
    std::vector<rd::FieldDef> fields_;
    std::optional<rd::DataPacketWriter> writer_;
    tsql::RowKeys keys_;
    std::vector<std::size_t> rowStarts_;
};

// Runs `sql` and writes its result into `out` (whose memory is reused: a
// thread that answers query after query keeps one buffer instead of
// faulting in a fresh one each time). A failure part way throws and leaves
// no usable packet.
void QueryPacket(tsql::Session& session, std::string_view sql, std::string& out);

// The same packet from a result set already read.
std::string EncodeResultPacket(const tsql::ResultSet& result);
void EncodeResultPacket(const tsql::ResultSet& result, std::string& out);

}  // namespace svc
