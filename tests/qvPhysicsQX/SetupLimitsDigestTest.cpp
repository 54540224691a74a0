// The lap digest of a car's setup limits depends only on their serialised bytes.
#include "qvPhysicsQX/SetupLimitsDigest.h"

#include "CarSetupLimits.pb.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

std::string bytesOf(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(SetupLimitsDigest, FnvOfTheSerialisedLimits) {
    // Without limits, or with empty ones, the digest of zero bytes (the FNV-1a offset basis).
    EXPECT_EQ(setupLimitsDigest(nullptr), 0xcbf29ce484222325ull);
    const CarSetupDataLimits empty;
    EXPECT_EQ(setupLimitsDigest(&empty), 0xcbf29ce484222325ull);

    // fuel_strategy { fuel { max: 60 } }; expected values computed with a Python FNV-1a.
    CarSetupDataLimits limits;
    limits.mutable_fuel_strategy()->mutable_fuel()->set_max(60.0f);
    ASSERT_EQ(limits.SerializeAsString(), bytesOf({0x3a, 0x07, 0x0a, 0x05, 0x1d, 0x00, 0x00, 0x70, 0x42}));
    EXPECT_EQ(setupLimitsDigest(&limits), 0xbf0ae87144529adcull);
    EXPECT_EQ(setupLimitsHash(setupLimitsDigest(&limits)), 0x44529adcu);
}

TEST(SetupLimitsDigest, SpelledOutZerosAndFalseFlagsDoNotCount) {
    // The same limits as a file that also writes step 0 and is_modifiable false.
    const std::string file =
        bytesOf({0x3a, 0x0e, 0x0a, 0x0c, 0x0d, 0x00, 0x00, 0x00, 0x00, 0x1d, 0x00, 0x00, 0x70, 0x42, 0x20, 0x00});
    CarSetupDataLimits parsed;
    ASSERT_TRUE(parsed.ParseFromString(file));
    EXPECT_EQ(parsed.fuel_strategy().fuel().max(), 60.0f);
    EXPECT_EQ(setupLimitsDigest(&parsed), 0xbf0ae87144529adcull);
}

}  // namespace
}  // namespace qv
