#include "remotedata/protocol/compressed_stream.h"

#include "remotedata/transport/wire.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

std::string RawZlib(std::string_view content) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
              static_cast<uLong>(content.size()), 9);
    out.resize(size);
    return out;
}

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

TEST(CompressedStream, StartsWithTheLittleEndianLengthAndALevel9ZlibHeader) {
    std::string stream = "abc";
    CompressStreamInPlace(stream);
    ASSERT_GE(stream.size(), 10u);
    EXPECT_EQ(stream.substr(0, 10), std::string("\x03\0\0\0\0\0\0\0\x78\xDA", 10));
    DecompressStreamInPlace(stream);
    EXPECT_EQ(stream, "abc");
}

TEST(CompressedStream, RoundTripsLargeAndBinaryContent) {
    std::string content;
    for (uint32_t i = 0; i < 300000; ++i)
        content.push_back(static_cast<char>((i * 7919u) % 251u));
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
    flipped[12] ^= 0x40;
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

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStream, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompressedStream, LimitIsTheCallersChoice) {
    std::string stream = rd::CompressBytes(std::string(5000, 'z'));
    EXPECT_THROW(rd::DecompressBytes(stream, 4999), rd::CompressedStreamError);
    EXPECT_EQ(rd::DecompressBytes(stream, 5000).size(), 5000u);
}

}  // namespace
