#include "qvCommon/Random.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(Random, EngineIsTheStandardSixtyFourBitMersenneTwister) {
    qv::RandomEngine engine;  // default seed 5489
    engine.discard(9999);
    EXPECT_EQ(engine(), 9981545732273789042ull);
}

TEST(Random, FirstDrawIsTheLowWordOfTheSeed) {
    struct Case {
        uint32_t first;
        uint32_t second;
        uint64_t seed;
    };
    const Case cases[] = {
        {1, 0, 0x0000000000000001ull},
        {0, 1, 0x0000000100000000ull},
        {0xffffffffu, 0, 0x00000000ffffffffull},  // no sign extension into the high word
        {0x89abcdefu, 0x01234567u, 0x0123456789abcdefull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ", " << c.second);
        EXPECT_EQ(qv::makeRandomSeed(c.first, c.second), c.seed);
    }
}

TEST(Random, ProcessGeneratorIsSeededFromTheDevice) {
    std::array<uint64_t, 4> drawn{};
    for (auto& value : drawn) value = qv::randomUInt();
    qv::RandomEngine unseeded;
    std::array<uint64_t, 4> defaults{};
    for (auto& value : defaults) value = unseeded();
    EXPECT_NE(drawn, defaults);
    EXPECT_NE(drawn[0], drawn[1]);
}

}  // namespace
