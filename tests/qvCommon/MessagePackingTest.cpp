#include "qvCommon/MessagePacking.h"

#include "Customization.pb.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvProtobuf/ProtocRoundTrip.h"
#include "support/FileTestSupport.h"

#include <google/protobuf/duration.pb.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>

namespace qv {
namespace {

// Builds a packed text by hand so damaged prefixes and streams can be fed in.
std::string packRaw(std::uint32_t prefix, const std::string& payload, bool compressPayload = true) {
    std::string body = payload;
    if (compressPayload) {
        uLongf size = compressBound(static_cast<uLong>(payload.size()));
        body.assign(size, '\0');
        compress2(reinterpret_cast<Bytef*>(body.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
                  static_cast<uLong>(payload.size()), Z_DEFAULT_COMPRESSION);
        body.resize(size);
    }
    std::string bytes{static_cast<char>(prefix >> 24), static_cast<char>(prefix >> 16),
                      static_cast<char>(prefix >> 8), static_cast<char>(prefix)};
    bytes += body;
    std::string text;
    google::protobuf::Base64Escape(reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<int>(bytes.size()), &text, true);
    return text;
}

std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DataException& e) {
        return e.what();
    }
    return "";
}

CarFinalStateData sampleState() {
    CarFinalStateData state;
    state.set_car_data("cars/alpha/car.data");
    state.set_ballast(25);
    state.set_restrictor(0.5f);
    state.add_parts()->set_path("parts/wing");
    state.add_parts()->set_path("parts/bumper");
    (*state.mutable_custom_textures())["decal"] = "textures/decal.png";
    return state;
}

TEST(MessagePackingTest, EmptyMessageHasTheFixedPackedText) {
    const std::string packed = packMessage(google::protobuf::Duration());
    EXPECT_EQ(packed, "AAAAAHicAwAAAAAB");

    google::protobuf::Duration target;
    target.set_seconds(9);
    unpackMessage(packed, target);
    EXPECT_EQ(target.ByteSizeLong(), 0u);
    std::string bytes = "old";
    unpackMessageBytes(packed, bytes);
    EXPECT_EQ(bytes, "");
}

TEST(MessagePackingTest, PackedTextDecodesWithStandardTools) {
    const CarFinalStateData state = sampleState();
    const std::string packed = packMessage(state);
    EXPECT_EQ(packed.find('='), std::string::npos);

    test::TempFolder folder;
    test::writeFile(folder / "packed", packed);
    const std::string command = "python3 -c \"import base64,zlib,sys;t=open(sys.argv[1]).read();"
                                "d=base64.b64decode(t+'='*(-len(t)%4));n=int.from_bytes(d[:4],'big');"
                                "b=zlib.decompress(d[4:]);assert len(b)==n;sys.stdout.buffer.write(b)\" '" +
                                (folder / "packed").string() + "' > '" + (folder / "raw").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string raw = test::readFile(folder / "raw");
    EXPECT_EQ(raw, state.SerializeAsString());

    const std::string decoded = test::protocDecode("CarFinalStateData", "Customization.proto", raw);
    EXPECT_NE(decoded.find("car_data: \"cars/alpha/car.data\""), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("ballast: 25"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("path: \"parts/bumper\""), std::string::npos) << decoded;

    CarFinalStateData back;
    unpackMessage(packed, back);
    EXPECT_EQ(back.SerializeAsString(), state.SerializeAsString());
}

TEST(MessagePackingTest, ReadingAcceptsPaddingAndWhiteSpace) {
    const CarFinalStateData state = sampleState();
    std::string packed = packMessage(state);
    std::string padded = packed + std::string((4 - packed.size() % 4) % 4, '=');
    std::string spaced = packed;
    spaced.insert(8, "\n  ");
    spaced.insert(3, " ");
    for (const std::string& text : {padded, spaced}) {
        SCOPED_TRACE(text);
        CarFinalStateData back;
        unpackMessage(text, back);
        EXPECT_EQ(back.SerializeAsString(), state.SerializeAsString());
    }
}

TEST(MessagePackingTest, DamagedTextsAreRefusedWithTheirReason) {
    const std::string serialised = sampleState().SerializeAsString();
    const auto n = static_cast<std::uint32_t>(serialised.size());
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"character outside the alphabet", "AAAA*HicAwAAAAAB", "Failed to decode base64 data"},
        {"shorter than the length prefix", packRaw(0, "", false).substr(0, 2), "Failed to decompress data"},
        {"prefix smaller than the payload", packRaw(n - 1, serialised), "Failed to decompress data"},
        {"stream that is not zlib", packRaw(n, "not a zlib stream", false), "Failed to decompress data"},
        {"truncated stream", packRaw(n, serialised).substr(0, 12), "Failed to decompress data"},
        // Refused on the prefix alone: a few bytes must not make the reader reserve 4 GiB.
        {"absurd prefix", packRaw(0xffffffffu, serialised), "Failed to decompress data"},
        {"prefix just over the limit", packRaw(kMaxUnpackedMessageSize + 1, serialised),
         "Failed to decompress data"},
        // The zero-filled tail beyond the real payload is not a valid message.
        {"prefix larger than the payload", packRaw(n + 3, serialised), "Failed parse message from decompressed data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarFinalStateData target;
        EXPECT_EQ(failureOf([&] { unpackMessage(c.text, target); }), c.error);
    }
}

TEST(MessagePackingTest, BytesAreReplacedOnlyOnSuccess) {
    const std::string serialised = sampleState().SerializeAsString();
    const auto n = static_cast<std::uint32_t>(serialised.size());

    std::string bytes = "kept";
    EXPECT_EQ(failureOf([&] { unpackMessageBytes(packRaw(n - 1, serialised), bytes); }), "Failed to decompress data");
    EXPECT_EQ(bytes, "kept");

    // A prefix larger than the payload yields just what the stream holds.
    unpackMessageBytes(packRaw(n + 10, serialised), bytes);
    EXPECT_EQ(bytes, serialised);
}

TEST(MessagePackingTest, ByteBufferHelpersRoundTrip) {
    std::string bytes = "previous contents that are longer";
    ASSERT_TRUE(serializeMessageToString(sampleState(), bytes));
    EXPECT_EQ(bytes, sampleState().SerializeAsString());

    CarFinalStateData target;
    target.set_default_car_number(7);
    ASSERT_TRUE(parseMessageFromBytes(bytes, target));
    EXPECT_EQ(target.default_car_number(), 0);
    EXPECT_EQ(target.ballast(), 25);
    EXPECT_FALSE(parseMessageFromBytes(std::string("\xff\xff\xff", 3), target));
}

}  // namespace
}  // namespace qv
