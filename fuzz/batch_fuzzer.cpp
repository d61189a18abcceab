// Runs any bytes as the data service runs the body of a statement batch
// (command 110): inflated a piece at a time, cut into lines, each line run
// in one transaction on a database of the base schema and the corpus's
// small company. Nothing may crash; a damaged block or a refused statement
// is an error and the batch is rolled back whole.
//
// The first byte chooses what the rest is: even, the body as it came (the
// zipped block of the wire, so the inflating and its checks are what is
// fuzzed); odd, the text of the batch, which the target zips into a body,
// so that the cutting and the statements are.
#include "platform/tsql/engine.h"
#include "remotedata/protocol/compressed_stream.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/transport/wire.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The service refuses batches that unpack to more than 64 MB; a smaller cap
// keeps each input quick while reaching the same checks.
constexpr std::uint64_t kMaxBatchText = std::uint64_t{1} << 20;
// A statement may be slow without being wrong (a cross join of the
// catalog): past this it is interrupted as a failed one, so that only a
// real hang counts as one.
constexpr auto kStatementTime = std::chrono::seconds(2);

std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();

int PastDeadline(void*) {
    return std::chrono::steady_clock::now() > deadline ? 1 : 0;
}

// The time of one statement.
struct StatementClock {
    StatementClock() { deadline = std::chrono::steady_clock::now() + kStatementTime; }
    ~StatementClock() { deadline = std::chrono::steady_clock::time_point::max(); }
};

int WatchConnection(sqlite3* db, const char**, const void*) {
    sqlite3_progress_handler(db, 10000, PastDeadline, nullptr);
    return SQLITE_OK;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Rollback {};

std::shared_ptr<tsql::Database> database;
std::unique_ptr<tsql::Session> session;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchConnection));
    std::string pattern = (fs::temp_directory_path() / "batch-fuzz-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    database = tsql::Database::Open((folder / "fuzz.db").string(), true);
    session = database->OpenSession();
    session->ExecuteBatch(ReadFile(fs::path(CORVA_SOURCE_DIR) / "service/schema/base_schema.sql"));
    session->ExecuteBatch(ReadFile(fs::path(CORVA_SOURCE_DIR) / "platform/tsql/tests/corpus/fixture.sql"));
    // The file goes with the process; its folder may go now.
    fs::remove_all(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string body;
    if (data[0] % 2 == 0)
        body.assign(rest);
    else
        body = rd::ByteWriter().Block(rd::CompressBytes(rest)).Data();
    try {
        rd::BatchLines lines(body, kMaxBatchText);
        // Every input leaves the database as it found it: the batch is run
        // whole and then rolled back.
        session->RunInTransaction([&](tsql::Session& t) {
            for (auto line = lines.Next(); line; line = lines.Next()) {
                if (line->find_first_not_of(" \t") == std::string_view::npos) continue;
                StatementClock clock;
                t.Execute(rd::Utf8FromAnsi(*line));
            }
            throw Rollback{};
        });
    } catch (const Rollback&) {
    } catch (const std::exception&) {
        // refused: a damaged block, a statement the engine will not run
    }
    return 0;
}
