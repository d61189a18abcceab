/*
 * Turns requests into protocol bytes and back. On the sending side most writers encode their
 * fields and hand them to Frame, which puts the length, twice, and the command in front; an upload
 * builds its head apart so that the file's bytes can follow it. On the receiving side the body
 * parsers walk the fields with a ByteReader and raise when they do not fit the layout. BatchLines
 * keeps state between calls: it inflates a batch piece by piece and joins lines cut by the edge of
 * a piece.
 */
#include "remotedata/protocol/protocol.h"

namespace rd {

std::string LoginMessage(std::string_view ansiAccount, std::string_view passwordHex) {
    std::string text;
    text.append(ansiAccount).append("|").append(passwordHex);
    return ByteWriter().Text(text).Take();
}

std::string Frame(int32_t command, std::string_view fields) {
    // The limit leaves room for the 4 command bytes that L also counts, so the cast below cannot
    // overflow. Ten bytes of fields give L = 14 and a frame of 22 bytes.
    if (fields.size() > static_cast<std::size_t>(INT32_MAX - 4))
        throw WireError("a request of " + std::to_string(fields.size()) + " bytes does not fit one frame");
    auto length = static_cast<int32_t>(fields.size() + 4);
    ByteWriter writer;
    writer.Int32(length).Int32(length).Int32(command).Bytes(fields);
    return writer.Take();
}

std::string TextFrame(int32_t command, std::string_view ansiText) {
    return Frame(command, ByteWriter().Text(ansiText).Data());
}

std::string BareFrame(int32_t command) {
    return Frame(command, {});
}

std::string BlobUpdateFrame(std::string_view ansiSql, std::string_view blob) {
    return Frame(kCmdBlobUpdate, ByteWriter().Text(ansiSql).Block(blob).Data());
}

std::string BatchExecFrame(const std::vector<std::string>& ansiStatements) {
    std::string text;
    // A line break inside a statement would split it in two at the reader, since BatchLines cuts
    // at CR and LF.
    for (const auto& statement : ansiStatements) text.append(statement).append("\r\n");
    return Frame(kCmdBatchExec, ByteWriter().Block(CompressBytes(text)).Data());
}

std::string NextIdText(std::string_view ansiField, std::string_view ansiTable) {
    std::string text;
    text.append(ansiField).append("|").append(ansiTable);
    return text;
}

std::string UploadFrameHead(const FileTrans& record) {
    int64_t length = static_cast<int64_t>(record.Filesize) + kUploadOverhead;
    // Filesize is tested by itself too: a value above INT64_MAX turns negative in the cast and
    // would pass the length test. With 52 bytes of overhead the largest file is 2147483595 bytes.
    if (record.Filesize > static_cast<uint64_t>(INT32_MAX) || length > INT32_MAX)
        throw WireError("a file of " + std::to_string(record.Filesize) + " bytes does not fit one frame");
    auto encoded = record.Encode();
    ByteWriter writer;
    writer.Int32(static_cast<int32_t>(length)).Int32(static_cast<int32_t>(length)).Int32(kCmdUploadFile);
    writer.Bytes(std::string_view(encoded.data(), encoded.size()));
    return writer.Take();
}

std::string UploadFrame(FileTrans record, std::string_view content) {
    // Whatever size the caller put in the record is replaced, so head and content agree as
    // ParseUploadBody demands.
    record.Filesize = content.size();
    std::string frame = UploadFrameHead(record);
    frame.append(content);
    return frame;
}

LoginRequest ParseLoginText(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    char quote = 0;
    // Ends a piece: leading blanks go, trailing ones stay, and a piece of blanks alone is dropped,
    // so "  ann||0A" gives "ann" and "0A".
    auto flush = [&] {
        auto b = piece.find_first_not_of(' ');
        if (b != std::string::npos) pieces.push_back(piece.substr(b));
        piece.clear();
    };
    for (char ch : text) {
        // Inside quotes a "|" or line end is plain text until the same quote character returns;
        // the quotes themselves stay in the piece.
        if (quote) {
            if (ch == quote) quote = 0;
            piece += ch;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
            piece += ch;
        } else if (ch == '|' || ch == '\r' || ch == '\n') {
            flush();
        } else {
            piece += ch;
        }
    }
    flush();
    if (pieces.size() != 2)
        throw WireError("a login text has an account and a password, got " + std::to_string(pieces.size()) + " pieces");
    return {pieces[0], pieces[1]};
}

int32_t CheckFrameLength(int32_t length, int64_t maxBody) {
    if (length < 4) throw WireError("frame length " + std::to_string(length) + " is shorter than its command");
    if (length > maxBody)
        throw WireError("frame length " + std::to_string(length) + " is above the " + std::to_string(maxBody) +
                        " bytes accepted");
    return length;
}

int32_t CheckLoginLength(int32_t length) {
    if (length < 0 || length > kMaxLoginTextLength)
        throw WireError("login message length " + std::to_string(length) + " is out of range");
    return length;
}

std::string ParseTextBody(std::string_view fields) {
    ByteReader reader(fields);
    std::string text = reader.Text();
    reader.ExpectEnd();
    return text;
}

BlobUpdateRequest ParseBlobUpdateBody(std::string_view fields) {
    ByteReader reader(fields);
    BlobUpdateRequest request;
    request.sql = reader.Text();
    // Copied, so the request may outlive the body, unlike the view in UploadRequest.
    request.blob = std::string(reader.Block());
    reader.ExpectEnd();
    return request;
}

NextIdRequest ParseNextIdText(std::string_view text) {
    auto bar = text.find('|');
    if (bar == std::string_view::npos)
        throw WireError("next-id request \"" + std::string(text) + "\" has no \"|\" between field and table");
    // Only the first bar separates: "id|a|b" gives field "id" and table "a|b".
    return {std::string(text.substr(0, bar)), std::string(text.substr(bar + 1))};
}

namespace {
std::string_view ZippedBlockOfBatch(std::string_view fields) {
    ByteReader reader(fields);
    std::string_view zipped = reader.Block();
    reader.ExpectEnd();
    return zipped;
}
}  // namespace

BatchLines::BatchLines(std::string_view fields, uint64_t maxOriginal)
    : reader_(ZippedBlockOfBatch(fields), maxOriginal) {}

// Traced with the pieces "ab\r" and "\ncd": the first call returns "ab" and sets afterCr_, the
// second skips the LF, keeps "cd" in partial_, finds the text ended and returns it, the third
// returns nullopt.
std::optional<std::string_view> BatchLines::Next() {
    for (;;) {
        if (pos_ < piece_.size()) {
            if (afterCr_) {
                afterCr_ = false;
                if (piece_[pos_] == '\n') {
                    ++pos_;
                    continue;
                }
            }
            std::size_t end = piece_.find_first_of("\r\n", pos_);
            if (end == std::string_view::npos) {
                // No line end in the rest of this piece: it is saved before the reader moves on,
                // as piece_ is replaced then.
                partial_.append(piece_.substr(pos_));
                pos_ = piece_.size();
                continue;
            }
            const std::string_view tail = piece_.substr(pos_, end - pos_);
            if (piece_[end] == '\r') {
                if (end + 1 == piece_.size())
                    afterCr_ = true;
                else if (piece_[end + 1] == '\n')
                    ++end;
            }
            pos_ = end + 1;
            // A line lying whole within the piece is handed out as a view, without a copy.
            if (partial_.empty()) return tail;
            partial_.append(tail);
            // Swapping keeps the returned line alive in line_ while partial_, emptied, can collect
            // the next one.
            line_.swap(partial_);
            partial_.clear();
            return std::string_view(line_);
        }
        if (ended_) {
            // Text that ended with a line end leaves nothing here, hence no empty statement at the
            // end.
            if (partial_.empty()) return std::nullopt;
            line_.swap(partial_);
            partial_.clear();
            return std::string_view(line_);
        }
        piece_ = reader_.Next();
        pos_ = 0;
        ended_ = piece_.empty();
    }
}

std::vector<std::string> ParseBatchExecBody(std::string_view fields, uint64_t maxOriginal) {
    BatchLines reader(fields, maxOriginal);
    // Each line is copied because the next call of Next() ends its view.
    std::vector<std::string> lines;
    while (auto line = reader.Next()) lines.emplace_back(*line);
    return lines;
}

UploadRequest ParseUploadBody(std::string_view fields) {
    ByteReader reader(fields, "upload");
    UploadRequest request;
    request.record = FileTrans::Decode(reader.Bytes(FileTrans::kSize));
    if (request.record.Filesize != reader.Remaining())
        throw WireError("upload: the record says " + std::to_string(request.record.Filesize) + " bytes but " +
                        std::to_string(reader.Remaining()) + " follow it");
    request.content = reader.Bytes(reader.Remaining());
    return request;
}

}  // namespace rd
