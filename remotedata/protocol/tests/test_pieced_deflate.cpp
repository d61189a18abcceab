// Large contents compressed on several threads: one zlib stream that every
// reader decodes, whatever the level, the size and where the pieces end.
#include "remotedata/protocol/pieced_deflate.h"

#include "remotedata/protocol/compressed_stream.h"
#include "remotedata/transport/wire.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>

namespace {

constexpr std::size_t kThreshold = rd::kPiecedDeflateThreshold;

// Rows as the stock packet holds them: repeats near and far, so that matches
// cross the pieces' ends.
std::string Compressible(std::size_t size) {
    std::string content;
    for (int i = 0; content.size() < size; ++i)
        content += "{6F9619FF-8B86-D011-B42D-00C04FC9" + std::to_string(100000 + i % 7919) + "}\tLM" +
                   std::to_string(300 + i % 97) + "DR\tTI\tSOP8\t" + std::to_string(i * 31 % 1000) + "\n";
    content.resize(size);
    return content;
}

std::string Random(std::size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::string content(size, '\0');
    for (char& c : content) c = static_cast<char>(random());
    return content;
}

// Sets the threads a large content is compressed on for one test.
class ThreadsScope {
public:
    explicit ThreadsScope(unsigned threads) { rd::SetDeflateThreads(threads); }
    ~ThreadsScope() { rd::SetDeflateThreads(0); }
};

// zlib's uncompress(), a reader that knows nothing of this code.
std::string PlainZlibRead(std::string_view zdata, std::size_t original) {
    uLongf size = static_cast<uLongf>(original);
    std::string out(original + 1, '\0');
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                              reinterpret_cast<const Bytef*>(zdata.data()), static_cast<uLong>(zdata.size()));
    EXPECT_EQ(rc, Z_OK) << "uncompress";
    out.resize(size);
    return out;
}

std::string PieceByPieceRead(const std::string& stream) {
    rd::InflatingReader reader(stream);
    std::string read;
    for (auto piece = reader.Next(); !piece.empty(); piece = reader.Next()) read += piece;
    return read;
}

// The whole-block reader (libdeflate where built in), zlib's inflate piece
// by piece, and plain uncompress() all give the content back.
void ExpectEveryReaderGives(const std::string& stream, const std::string& content, const std::string& what) {
    ASSERT_GE(stream.size(), 8u) << what;
    EXPECT_EQ(rd::GetUInt64LE(stream.data()), content.size()) << what;
    EXPECT_TRUE(rd::DecompressBytes(stream) == content) << what << ": the whole-block reader";
    EXPECT_TRUE(PieceByPieceRead(stream) == content) << what << ": the piece-by-piece reader";
    EXPECT_TRUE(PlainZlibRead(std::string_view(stream).substr(8), content.size()) == content)
        << what << ": uncompress";
}

std::string ZippedBlockStream(const std::string& content, int level) {
    rd::ByteWriter writer;
    rd::WriteZippedBlock(writer, content, level);
    const std::string block = writer.Take();
    EXPECT_EQ(rd::GetInt32BE(block.data()), static_cast<int32_t>(block.size() - 4));
    return block.substr(4);
}

// The two header bytes zlib itself writes at `level`.
std::string ZlibHeaderAt(int level) {
    uLongf size = compressBound(1);
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>("x"), 1, level);
    return out.substr(0, 2);
}

TEST(PiecedDeflate, LargeContentsAtEveryLevelAreReadByEveryReader) {
    struct Size {
        const char* name;
        std::size_t size;
    } sizes[] = {{"below the threshold", kThreshold - 1},
                 {"at the threshold", kThreshold},
                 {"above the threshold", kThreshold + 1},
                 {"many pieces", 5 * rd::kDeflatePieceSize + 12345}};
    ThreadsScope fourThreads(4);
    for (const Size& size : sizes) {
        for (bool random : {false, true}) {
            const std::string content = random ? Random(size.size) : Compressible(size.size);
            for (int level = 0; level <= rd::kMaxCompressionLevel; ++level) {
                const std::string what = std::string(size.name) + (random ? ", random" : ", rows") + ", level " +
                                         std::to_string(level);
                const std::string stream = ZippedBlockStream(content, level);
                ExpectEveryReaderGives(stream, content, what);
                const bool pieced = size.size >= kThreshold && level >= 1 && level <= 9;
                std::string oneCore;
                {
                    ThreadsScope oneThread(1);
                    oneCore = ZippedBlockStream(content, level);
                }
                rd::SetDeflateThreads(4);
                // Below the threshold, or at a level zlib has not, the one-core
                // road; in pieces the stream is another, with zlib's header.
                if (pieced) {
                    EXPECT_NE(stream, oneCore) << what << ": not compressed in pieces";
                    EXPECT_EQ(stream.substr(8, 2), ZlibHeaderAt(level)) << what;
                } else {
                    EXPECT_EQ(stream, oneCore) << what;
                }
            }
        }
    }
}

TEST(PiecedDeflate, EveryWayOfCuttingGivesOneValidStream) {
    // Pieces of 4 KiB against content sizes at and beside their ends, the
    // 32 KiB window and none at all, on one to eight threads: the final
    // piece and the ones before it meet anywhere.
    constexpr std::size_t kPiece = 4096;
    const std::size_t sizes[] = {0,          1,          kPiece - 1,      kPiece,          kPiece + 1,
                                 3 * kPiece, 32 * 1024 + 1, 10 * kPiece - 1, 10 * kPiece, 100003};
    for (std::size_t size : sizes) {
        for (bool random : {false, true}) {
            const std::string content = random ? Random(size) : Compressible(size);
            for (unsigned threads : {1u, 2u, 3u, 8u}) {
                for (int level : {0, 1, 6, 9}) {
                    const std::string what = std::to_string(size) + (random ? " random" : " rows") + " bytes, " +
                                             std::to_string(threads) + " threads, level " + std::to_string(level);
                    std::string stream;
                    rd::PutUInt64LE(stream, size);
                    rd::AppendPiecedZlib(stream, content, level, kPiece, threads);
                    if (size == 0) {
                        // No reader of this code is handed an empty stream's zlib data.
                        EXPECT_EQ(PlainZlibRead(std::string_view(stream).substr(8), 0), "") << what;
                        continue;
                    }
                    ExpectEveryReaderGives(stream, content, what);
                }
            }
        }
    }
}

TEST(PiecedDeflate, ContentRepeatedAcrossPiecesShrinksNearlyAsInOnePiece) {
    // Each piece is primed with the 32 KiB before it: content that repeats
    // every 30 KiB costs its first 30 KiB once or twice, not once a piece.
    const std::string block = Random(30 * 1024);
    std::string content;
    while (content.size() < 4 * kThreshold) content += block;
    std::string onePiece;
    rd::AppendPiecedZlib(onePiece, content, 1, rd::kDeflatePieceSize, 1);
    std::string pieced;
    rd::AppendPiecedZlib(pieced, content, 1, rd::kDeflatePieceSize, 4);
    EXPECT_LT(pieced.size(), 2 * onePiece.size());
    EXPECT_EQ(PlainZlibRead(pieced, content.size()), content);
}

TEST(PiecedDeflate, WhatWasInTheBufferStaysInFront) {
    const std::string content = Compressible(kThreshold + 1);
    std::string out = "head";
    rd::AppendPiecedZlib(out, content, 1, rd::kDeflatePieceSize, 3);
    EXPECT_EQ(out.substr(0, 4), "head");
    EXPECT_EQ(PlainZlibRead(std::string_view(out).substr(4), content.size()), content);
}

}  // namespace
