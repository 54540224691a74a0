#include "qvCommon/QvBinaryReader.h"
#include "qvCommon/QvBinaryWriter.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qv {
namespace {

constexpr int32_t kError = 4;  // spdlog's error level

struct Quad {
    float x, y, z, w;
};

std::vector<std::pair<int32_t, std::string>> errors(std::initializer_list<std::string> texts) {
    std::vector<std::pair<int32_t, std::string>> lines;
    for (const auto& text : texts) lines.emplace_back(kError, text);
    return lines;
}

TEST(QvBinaryWriter, MatchesPythonStructPack) {
    QvBinaryWriter writer;
    writer.write(uint16_t{0x0102});
    writer.write(1.5f);
    writer.write(uint64_t{0x1122334455667788});
    writer.write(int8_t{-2});
    writer.write(int32_t{-123456789});
    writer.write(3.141592653589793);
    writer.writeString("abc");
    writer.write(Quad{1.0f, -2.0f, 0.25f, 1e-3f});

    // Computed with Python: struct.pack('<HfQbidB', 0x0102, 1.5, 0x1122334455667788, -2,
    // -123456789, 3.141592653589793, 3) + b'abc' + struct.pack('<4f', 1.0, -2.0, 0.25, 1e-3)
    const std::vector<uint8_t> expected{
        0x02, 0x01, 0x00, 0x00, 0xc0, 0x3f, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0xfe, 0xeb,
        0x32, 0xa4, 0xf8, 0x18, 0x2d, 0x44, 0x54, 0xfb, 0x21, 0x09, 0x40, 0x03, 0x61, 0x62, 0x63, 0x00,
        0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x80, 0x3e, 0x6f, 0x12, 0x83, 0x3a};
    EXPECT_EQ(writer.getBuffer(), expected);
    EXPECT_EQ(writer.getSize(), expected.size());

    QvBinaryReader reader(writer.getBuffer());
    EXPECT_EQ(reader.read<uint16_t>(), 0x0102);
    EXPECT_EQ(reader.read<float>(), 1.5f);
    EXPECT_EQ(reader.read<uint64_t>(), 0x1122334455667788u);
    EXPECT_EQ(reader.read<int8_t>(), -2);
    EXPECT_EQ(reader.read<int32_t>(), -123456789);
    EXPECT_EQ(reader.read<double>(), 3.141592653589793);
    EXPECT_EQ(reader.readString(), "abc");
    const Quad quad = reader.read<Quad>();
    EXPECT_EQ(quad.y, -2.0f);
    EXPECT_EQ(quad.w, 1e-3f);
    EXPECT_TRUE(reader.isAtEnd());
}

TEST(QvBinaryWriter, StringLengthLimitIs255Bytes) {
    test::CapturedLog log;
    QvBinaryWriter writer;
    writer.writeString(std::string(255, 'x'));
    EXPECT_EQ(writer.getSize(), 256u);
    EXPECT_EQ(writer.getBuffer()[0], 255);
    writer.writeString(std::string(256, 'y'));
    EXPECT_EQ(writer.getSize(), 256u) << "not even the length byte of a refused text is written";
    writer.writeString("");
    EXPECT_EQ(writer.getSize(), 257u);
    EXPECT_EQ(log.messagesOf("messages"),
              errors({"QvBinaryWriter::writeString called with string length over 255: 256"}));

    QvBinaryReader reader(writer.getBuffer());
    EXPECT_EQ(reader.readString(), std::string(255, 'x'));
    EXPECT_EQ(reader.readString(), "");
    EXPECT_EQ(reader.getPosition(), 257u);
    EXPECT_TRUE(reader.isAtEnd());
}

TEST(QvBinaryWriter, NegativeByteCountIsRefused) {
    test::CapturedLog log;
    QvBinaryWriter writer;
    const std::array<uint8_t, 4> bytes{1, 2, 3, 4};
    writer.writeBytes(bytes.data(), -1);
    writer.writeBytes(nullptr, 0);
    writer.writeBytes(bytes.data(), 4);
    EXPECT_EQ(writer.getBuffer(), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(log.messagesOf("messages"), errors({"QvBinaryWriter::writeBytes called with negative size -1"}));
}

TEST(QvBinaryReader, EmptyBufferReadsZeroAndEmptyString) {
    test::CapturedLog log;
    QvBinaryReader reader({});
    EXPECT_TRUE(reader.isAtEnd());
    EXPECT_EQ(reader.readByte(), 0);
    EXPECT_EQ(reader.readString(), "") << "length 0 fits in an empty buffer";
    EXPECT_EQ(reader.getPosition(), 0u);
    EXPECT_EQ(log.messagesOf("messages"), errors({"QvBinaryReader read out of range: 0 but packet is empty",
                                                  "QvBinaryReader read out of range: 0 but packet is empty"}));
}

TEST(QvBinaryReader, ShortReadKeepsPositionAndReturnsZero) {
    test::CapturedLog log;
    QvBinaryReader reader({7, 8, 9});
    EXPECT_FALSE(reader.canRead(4));
    EXPECT_EQ(reader.read<uint32_t>(), 0u);
    EXPECT_EQ(reader.read<Quad>().x, 0.0f);
    EXPECT_EQ(reader.getPosition(), 0u);
    EXPECT_EQ(reader.readByte(), 7);
    EXPECT_EQ(reader.readByte(), 8);
    EXPECT_EQ(reader.readByte(), 9);
    EXPECT_TRUE(reader.isAtEnd());
    EXPECT_EQ(log.messagesOf("messages"), errors({"QvBinaryReader read out of range: 0 size 3",
                                                  "QvBinaryReader read out of range: 0 size 3"}));
}

TEST(QvBinaryReader, ReadBytesCopiesAllOrNothing) {
    test::CapturedLog log;
    QvBinaryReader reader({1, 2, 3, 4, 5});
    std::array<uint8_t, 4> out{0xAA, 0xAA, 0xAA, 0xAA};
    reader.readBytes(out.data(), 3);
    EXPECT_EQ(out, (std::array<uint8_t, 4>{1, 2, 3, 0xAA}));
    reader.readBytes(out.data(), 3);
    EXPECT_EQ(out, (std::array<uint8_t, 4>{1, 2, 3, 0xAA})) << "a refused read leaves the destination alone";
    EXPECT_EQ(reader.getPosition(), 3u);
    reader.readBytes(nullptr, 0);
    EXPECT_EQ(log.messagesOf("messages"), errors({"QvBinaryReader read out of range: 3 size 5, read size 3"}));
}

TEST(QvBinaryReader, StringLongerThanItsBytesGivesErrText) {
    test::CapturedLog log;
    QvBinaryReader reader({10, 'a', 'b', 'c', 'd'});
    EXPECT_EQ(reader.readString(), "<err>");
    EXPECT_EQ(reader.getPosition(), 1u) << "the length byte is consumed";
    EXPECT_EQ(log.messagesOf("messages"), errors({"QvBinaryReader::readString: should read 10 bytes, pos 1, size 5"}));
}

TEST(QvBinaryReader, SeekRefusesNegativeAndAcceptsPastTheEnd) {
    test::CapturedLog log;
    QvBinaryReader reader({1, 2, 3, 4});
    reader.seek(2);
    reader.seek(-1);
    EXPECT_EQ(reader.getPosition(), 2u);
    EXPECT_EQ(reader.read<uint16_t>(), 0x0403);

    reader.seek(6);
    EXPECT_TRUE(reader.isAtEnd());
    EXPECT_FALSE(reader.canRead(0));
    EXPECT_EQ(reader.readByte(), 0);
    EXPECT_EQ(reader.readString(), "<err>");
    EXPECT_EQ(reader.getPosition(), 6u);
    EXPECT_EQ(log.messagesOf("messages"),
              errors({"QvBinaryReader::seek called with negative position -1, size 4",
                      "QvBinaryReader read out of range: 6 size 4", "QvBinaryReader read out of range: 6 size 4",
                      "QvBinaryReader::readString: should read 0 bytes, pos 6, size 4"}));
}

TEST(QvBinaryReader, CanReadDoesNotOverflowNearTheTopOfTheRange) {
    QvBinaryReader reader({1, 2});
    reader.seek(INT32_MAX);
    EXPECT_FALSE(reader.canRead(UINT32_MAX));
    reader.seek(1);
    EXPECT_FALSE(reader.canRead(UINT32_MAX));
    EXPECT_TRUE(reader.canRead(1));
}

}  // namespace
}  // namespace qv
