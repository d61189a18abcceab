/*
 * Checks the compressed stream format, an 8-byte little-endian content length followed by zlib
 * data, against plain zlib in both directions. Helpers build valid or deliberately wrong streams;
 * the tests then cover round trips, damaged input, the piece-by-piece reader, compression levels
 * and size limits. The writing level is shared state, so tests that change it do so through
 * LevelScope, and the tests of the default level rely on it being put back.
 */
#include "remotedata/protocol/compressed_stream.h"

#include "remotedata/transport/wire.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// Compresses with zlib alone, without the length header. The buffer starts at zlib's worst-case
// size; compress2 puts the real size into `size`, and the resize cuts off the rest.
std::string RawZlib(std::string_view content) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
              static_cast<uLong>(content.size()), 9);
    out.resize(size);
    return out;
}

// The length is taken as given and not compared with the data, which lets the damaged cases claim
// a wrong one.
std::string WithHeader(uint64_t original, std::string_view zdata) {
    std::string stream;
    rd::PutUInt64LE(stream, original);
    stream.append(zdata);
    return stream;
}

TEST(CompressedStream, EmptyContentStaysEmptyBothWays) {
    std::string stream;
    CompressStreamInPlace(stream);
    EXPECT_EQ(stream, "");
    DecompressStreamInPlace(stream);
    EXPECT_EQ(stream, "");
}

// Sets a writing level for one test and puts the previous one back.
class LevelScope {
public:
    // The initializer reads the old level before the body sets the new one; the other way round,
    // the destructor would restore the wrong level.
    explicit LevelScope(int level) : previous_(rd::CompressionLevel()) { rd::SetCompressionLevel(level); }
    ~LevelScope() { rd::SetCompressionLevel(previous_); }

private:
    int previous_;
};

TEST(CompressedStream, StartsWithTheLittleEndianLengthAndALevel9ZlibHeader) {
    LevelScope level9(9);
    std::string stream = "abc";
    CompressStreamInPlace(stream);
    ASSERT_GE(stream.size(), 10u);
    // Length 3 as 03 and seven zero bytes, then 78 DA, zlib's header for its strongest levels. The
    // explicit count of 10 is needed because the literal contains zero bytes.
    EXPECT_EQ(stream.substr(0, 10), std::string("\x03\0\0\0\0\0\0\0\x78\xDA", 10));
    DecompressStreamInPlace(stream);
    EXPECT_EQ(stream, "abc");
}

TEST(CompressedStream, RoundTripsLargeAndBinaryContent) {
    std::string content;
    // The bytes run 0, 138, 25 and so on through the values 0 to 250, zero bytes included, and
    // repeat after 251 bytes.
    for (uint32_t i = 0; i < 300000; ++i) content.push_back(static_cast<char>((i * 7919u) % 251u));
    std::string stream = content;
    CompressStreamInPlace(stream);
    EXPECT_EQ(rd::GetUInt64LE(stream.data()), content.size());
    DecompressStreamInPlace(stream);
    EXPECT_EQ(stream, content);
}

struct DamagedCase {
    const char* name;
    std::string stream;
};

std::vector<DamagedCase> DamagedCases() {
    std::string good = rd::CompressBytes("the same text, the same text, the same text");
    std::string flipped = good;
    // Offset 12 lies past the 8-byte length and the 2-byte zlib header, so the changed bit is in
    // the deflate data itself.
    flipped[12] ^= 0x40;
    // The first two cases have intact zlib data and only the length is wrong, by one in each
    // direction. Cutting 5 bytes removes the 4-byte checksum and the last byte of deflate data.
    // The last two claim far more than one compressed byte can yield: 2^40 bytes, and 100,000,000,
    // which deflate's ratio of about 1032 to 1 rules out.
    return {
        {"length_says_10_data_yield_9", WithHeader(10, RawZlib("123456789"))},
        {"length_says_8_data_yield_9", WithHeader(8, RawZlib("123456789"))},
        {"zlib_bytes_flipped", flipped},
        {"zlib_data_cut", good.substr(0, good.size() - 5)},
        {"not_zlib_at_all", WithHeader(5, "hello")},
        {"header_only", WithHeader(5, "")},
        {"shorter_than_the_header", std::string("\x05\0\0", 3)},
        {"length_above_the_limit", WithHeader(uint64_t{1} << 40, RawZlib("x"))},
        {"length_beyond_any_deflate_ratio", WithHeader(100'000'000, RawZlib("x"))},
    };
}

class DamagedStream : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedStream, RaisesAndLeavesTheStreamAsItWas) {
    std::string stream = GetParam().stream;
    EXPECT_THROW(DecompressStreamInPlace(stream), rd::CompressedStreamError);
    EXPECT_EQ(stream, GetParam().stream);
}

// The reader is built inside the lambda, so an error counts whether the constructor or a later
// Next raises it. With a limit of 2^30, the claim of 100,000,000 bytes isn't above the limit and
// has to be refused on other grounds.
TEST_P(DamagedStream, IsRefusedByThePieceByPieceReaderToo) {
    auto readAll = [&] {
        rd::InflatingReader reader(GetParam().stream, uint64_t{1} << 30);
        while (!reader.Next().empty()) {
        }
    };
    EXPECT_THROW(readAll(), rd::CompressedStreamError);
}

// The case names become part of the test names, where googletest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedStream, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompressedStream, ThePieceByPieceReaderGivesTheWholeContentInBoundedPieces) {
    std::string content;
    // LL keeps the product in 64 bits: 299999 * 7919 is about 2.4 billion, more than a 32-bit int
    // holds.
    for (int i = 0; i < 300000; ++i) content += std::to_string(i * 7919LL % 100003) + ",";
    const std::string stream = rd::CompressBytes(content);
    rd::InflatingReader reader(stream);
    std::string read;
    std::size_t largest = 0;
    // An empty piece marks the end of the content, so the loop needs no length.
    for (auto piece = reader.Next(); !piece.empty(); piece = reader.Next()) {
        read += piece;
        largest = std::max(largest, piece.size());
    }
    EXPECT_EQ(read, content);
    EXPECT_LE(largest, std::size_t{256} << 10);
    EXPECT_TRUE(rd::InflatingReader("").Next().empty());
}

// About a megabyte of tab-separated rows: the number in the first column is new in each row, while
// the others repeat, which gives the compressor both kinds of data.
std::string StockLikeContent() {
    std::string content;
    for (int i = 0; i < 20000; ++i)
        content += "{6F9619FF-8B86-D011-B42D-00C04FC9" + std::to_string(100000 + i) + "}\tLM" +
                   std::to_string(300 + i % 97) + "DR\tTI\tSOP8\t" + std::to_string(i % 1000) + "\n";
    return content;
}

// What any zlib reader makes of a stream: the header's length, then
// uncompress() of the rest.
std::string PlainZlibRead(const std::string& stream) {
    // uncompress takes the room available in `size` and leaves the number of bytes written there.
    uLongf size = static_cast<uLongf>(rd::GetUInt64LE(stream.data()));
    std::string out(size, '\0');
    int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(stream.data() + 8),
                        static_cast<uLong>(stream.size() - 8));
    EXPECT_EQ(rc, Z_OK);
    out.resize(size);
    return out;
}

TEST(CompressedStream, EveryLevelWritesAStreamThatPlainZlibAndTheReaderDecode) {
    const std::string content = StockLikeContent();
    // Level 12 is beyond zlib's own range of 0 to 9, yet its output must still be an ordinary zlib
    // stream.
    for (int level : {1, 6, 9, 12}) {
        LevelScope scope(level);
        std::string stream = rd::CompressBytes(content);
        EXPECT_EQ(rd::GetUInt64LE(stream.data()), content.size()) << level;
        EXPECT_EQ(PlainZlibRead(stream), content) << level;
        EXPECT_EQ(rd::DecompressBytes(stream), content) << level;
    }
}

TEST(CompressedStream, AZippedBlockAtAnExplicitLevelIsReadByPlainZlibAndTheReader) {
    // 700 bytes fit into one stored deflate block, which holds up to 65535, so at level 0 the
    // overhead stays at a few bytes.
    const std::string content = StockLikeContent().substr(0, 700);
    for (int level : {0, 1, 6}) {
        rd::ByteWriter writer;
        rd::WriteZippedBlock(writer, content, level);
        const std::string block = writer.Take();
        // The block's big-endian size doesn't count its own four bytes: a stream of 100 bytes
        // makes a block of 104.
        ASSERT_EQ(rd::GetInt32BE(block.data()), static_cast<int32_t>(block.size() - 4)) << level;
        const std::string stream = block.substr(4);
        EXPECT_EQ(PlainZlibRead(stream), content) << level;
        EXPECT_EQ(rd::DecompressBytes(stream), content) << level;
        // Level 0 stores: the stream is the content and a few bytes more.
        if (level == 0) EXPECT_LT(stream.size(), content.size() + 8 + 16);
    }
    // A level passed to WriteZippedBlock applies to that block only and leaves the shared one
    // alone.
    EXPECT_EQ(rd::CompressionLevel(), rd::kDefaultCompressionLevel);
}

TEST(CompressedStream, TheDefaultLevelIsTheFastOne) {
    EXPECT_EQ(rd::CompressionLevel(), rd::kDefaultCompressionLevel);
    std::string stream = rd::CompressBytes("abc");
    // The zlib header's level bits say "fastest".
    EXPECT_EQ(stream.substr(8, 2), std::string("\x78\x01", 2));
}

// The shared level is held within 1 to 12, so asking for 0 gives 1; storing without compression is
// had only through an explicit level, as in the zipped block test.
TEST(CompressedStream, LevelsOutsideTheRangeAreBroughtIntoIt) {
    struct Case {
        int asked, used;
    } cases[] = {{0, 1}, {-3, 1}, {13, 12}, {99, 12}, {4, 4}};
    for (const Case& c : cases) {
        LevelScope scope(c.asked);
        EXPECT_EQ(rd::CompressionLevel(), c.used) << c.asked;
    }
}

// The peer may compress at levels the shared setting doesn't offer, such as 0, so the reader has
// to take them too.
TEST(CompressedStream, StreamsOfZlibAtAnyLevelAreRead) {
    const std::string content = StockLikeContent();
    for (int level : {0, 1, 5, 9}) {
        uLongf size = compressBound(static_cast<uLong>(content.size()));
        std::string zdata(size, '\0');
        ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(zdata.data()), &size,
                            reinterpret_cast<const Bytef*>(content.data()), static_cast<uLong>(content.size()), level),
                  Z_OK);
        zdata.resize(size);
        EXPECT_EQ(rd::DecompressBytes(WithHeader(content.size(), zdata)), content) << level;
    }
}

TEST(CompressedStream, AppendingKeepsWhatWasThereAndDecodingIntoABufferReusesIt) {
    std::string reply = "head";
    rd::AppendCompressed(reply, "the same text, the same text");
    EXPECT_EQ(reply.substr(0, 4), "head");
    std::string out = "old content";
    rd::DecompressInto(std::string_view(reply).substr(4), out);
    EXPECT_EQ(out, "the same text, the same text");
    // `reply` is 4 bytes longer than the stream, so taking its size less 7 drops the last 3 bytes
    // and cuts into the checksum.
    std::string damaged = reply.substr(4, reply.size() - 7);
    EXPECT_THROW(rd::DecompressInto(damaged, out), rd::CompressedStreamError);
    // The failed call must leave the earlier result in place, whereas the empty input below
    // succeeds and clears it.
    EXPECT_EQ(out, "the same text, the same text");
    rd::DecompressInto("", out);
    EXPECT_EQ(out, "");
}

TEST(CompressedStream, LimitIsTheCallersChoice) {
    std::string stream = rd::CompressBytes(std::string(5000, 'z'));
    // The limit is inclusive and applies to the decompressed size: 5000 bytes are refused at 4999
    // and accepted at 5000.
    EXPECT_THROW(rd::DecompressBytes(stream, 4999), rd::CompressedStreamError);
    EXPECT_EQ(rd::DecompressBytes(stream, 5000).size(), 5000u);
}

}  // namespace
