#pragma once
// Requests of the remote-data protocol as bytes. Writers build a complete
// login message or frame (head L, L, command, fields) from texts already in
// the ANSI code page, so a request leaves in one send. Readers take the body
// of one frame after its command and return its fields, raising
// rd::WireError for a body that does not match its command's layout; they
// never read outside the body they are given.
#include "remotedata/protocol/compressed_stream.h"
#include "remotedata/protocol/file_trans.h"
#include "remotedata/transport/wire.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rd {

enum Command : int32_t {
    kCmdCloseConnection = 0,
    kCmdExecSql = 1,
    kCmdOpenDataSet = 2,
    kCmdKeepAlive = 4,
    kCmdBlobUpdate = 6,
    kCmdNextId = 7,
    kCmdBatchExec = 110,
    kCmdExecProc = 1010,
    kCmdExecProcRows = 1011,
    kCmdNotHandled = 1102,
    kCmdRelayText = 1103,
    kCmdUploadFile = 1106,
    kCmdDownloadFile = 1107,
    kCmdRelayFileOffer = 1108,
    kCmdRelayFileOfferReply = 1109,
    kCmdBroadcast = 1199,
    kCmdUpdateFile = 9997,
    kCmdUpdateInfo = 9998,
};

// A text the service pushes unasked (a relayed message, a broadcast) is its
// int32 byte count and its bytes. Every reply after the login starts with
// the status -1, 0 or 1, so a push is told from a reply by a count of at
// least this; the service pushes no shorter text.
inline constexpr int32_t kShortestPushText = 2;

inline constexpr int32_t kLoginAccepted = 1001;
inline constexpr int32_t kLoginRefused = 1002;
inline constexpr std::size_t kFrameHeadSize = 8;
// Bytes of an upload frame besides the file: command and the file record.
inline constexpr int64_t kUploadOverhead = 4 + static_cast<int64_t>(FileTrans::kSize);
// Longest frame body accepted unless the owner raises it for uploads.
inline constexpr int64_t kDefaultMaxFrameBody = int64_t{16} << 20;
// A login text is an account and a 16-digit password text; anything near
// this long is not a login.
inline constexpr int32_t kMaxLoginTextLength = 4096;

// ---- writers (client side) ----

// Text of the login: account, "|", the password's hexadecimal DES text.
std::string LoginMessage(std::string_view ansiAccount, std::string_view passwordHex);
// Head (L twice), command and the already encoded fields.
std::string Frame(int32_t command, std::string_view fields);
// Frame of a command whose only field is one text: 1, 2, 7, 1010, 1011,
// 1103, 1107, 1108, 1109, 1199, 9997.
std::string TextFrame(int32_t command, std::string_view ansiText);
// Frames without fields: 0, 4, 9998.
std::string BareFrame(int32_t command);
std::string BlobUpdateFrame(std::string_view ansiSql, std::string_view blob);
// The statements, each followed by CR LF, compressed into a zipped block.
std::string BatchExecFrame(const std::vector<std::string>& ansiStatements);
// Field name, "|", table name: the text of command 7.
std::string NextIdText(std::string_view ansiField, std::string_view ansiTable);
// Everything of an upload frame up to the file's bytes (L = Filesize + 52).
std::string UploadFrameHead(const FileTrans& record);
std::string UploadFrame(FileTrans record, std::string_view content);

// ---- readers (service side) ----

struct LoginRequest {
    std::string account;
    std::string passwordHex;
};
// The login text split as LoginMessage joins it: pieces at "|", CR and LF
// outside quotes, leading blanks and empty pieces dropped. Raises unless
// exactly the account and the password text remain.
LoginRequest ParseLoginText(std::string_view text);

// L from the frame head: raises unless 4 <= L <= maxBody.
int32_t CheckFrameLength(int32_t length, int64_t maxBody = kDefaultMaxFrameBody);
// The int32 count in front of the login text: raises unless it is between
// 0 and kMaxLoginTextLength.
int32_t CheckLoginLength(int32_t length);
// Body of a command whose only field is one text.
std::string ParseTextBody(std::string_view fields);

struct BlobUpdateRequest {
    std::string sql;
    std::string blob;
};
BlobUpdateRequest ParseBlobUpdateBody(std::string_view fields);

struct NextIdRequest {
    std::string field;
    std::string table;
};
// Text of command 7: the field before the first "|", the table after it.
NextIdRequest ParseNextIdText(std::string_view text);

// Body of command 110: the statements one per line (CR, LF or CR LF end a
// line; a final line end adds no empty statement), read line by line as the
// text is inflated, so that the text is never held whole.
class BatchLines {
public:
    // Raises for a body that is not one zipped block, or whose block's
    // header is damaged or claims more than maxOriginal.
    explicit BatchLines(std::string_view fields, uint64_t maxOriginal = kDefaultMaxOriginalLength);
    // The next line, empty ones included, as sent (ANSI); valid until the
    // next call. nullopt after the last. Raises CompressedStreamError where
    // the zlib data turn out damaged.
    std::optional<std::string_view> Next();

private:
    InflatingReader reader_;
    std::string_view piece_;
    std::size_t pos_ = 0;
    bool ended_ = false;
    // The piece ended with CR: an LF that starts the next belongs to it.
    bool afterCr_ = false;
    // The start of a line that runs into the next piece, and the last such
    // line handed out.
    std::string partial_;
    std::string line_;
};
// The same lines all at once.
std::vector<std::string> ParseBatchExecBody(std::string_view fields, uint64_t maxOriginal = kDefaultMaxOriginalLength);

struct UploadRequest {
    FileTrans record;
    std::string_view content;  // points into the body given
};
// Raises unless the body is the record and exactly Filesize bytes.
UploadRequest ParseUploadBody(std::string_view fields);

}  // namespace rd
