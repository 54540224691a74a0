#include "qvCommon/Guid.h"

#include "LogicScene.pb.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <unordered_set>

namespace qv {
namespace {

TEST(Guid, TextForms) {
    const Guid guid{1, 0xabc};
    EXPECT_EQ(guid.toString(), "0000000000000001-0000000000000abc");
    EXPECT_EQ(guid.toCanonicalString(), "00000000-0000-0001-0000-000000000abc");
    EXPECT_EQ(Guid::toStringFromPair(0xFEDCBA9876543210ull, ~0ull), "fedcba9876543210-ffffffffffffffff");
    EXPECT_EQ((Guid{0x0123456789abcdefull, 0xfedcba9876543210ull}.toCanonicalString()),
              "01234567-89ab-cdef-fedc-ba9876543210");
}

TEST(Guid, ParsesEveryForm) {
    const Guid expected{0x0123456789abcdefull, 0xfedcba9876543210ull};
    const std::string forms[] = {
        "0123456789abcdef-fedcba9876543210",        // short
        "01234567-89ab-cdef-fedc-ba9876543210",     // canonical
        "{01234567-89ab-cdef-fedc-ba9876543210}",   // canonical in braces
        "0123456789abcdeffedcba9876543210",         // bare digits
        "0123456789ABCDEF-FEDCBA9876543210",        // upper case
    };
    for (const std::string& text : forms) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Guid::fromString(text), expected);
    }
    const Guid random = Guid::generate();
    EXPECT_EQ(Guid::fromString(random.toString()), random);
    EXPECT_EQ(Guid::fromString(random.toCanonicalString()), random);
}

TEST(Guid, MalformedTextGivesZeroHalvesOrThrows) {
    EXPECT_THROW(Guid::fromString(""), std::out_of_range);
    EXPECT_THROW(Guid::fromString("{0123-4567-89ab-cde}"), std::out_of_range);  // 15 digits left
    EXPECT_EQ(Guid::fromString("0000000000000abc"), (Guid{0xabc, 0}));  // no second half
    EXPECT_EQ(Guid::fromString("zzzzzzzzzzzzzzzz-0000000000000001"), Guid{});  // scan stops at the first half
    EXPECT_EQ(Guid::fromString("0000000000000001-zz"), (Guid{1, 0}));
}

TEST(Guid, FromSchemaForm) {
    PGUID id;
    id.set_a(1);
    id.set_b(0xabc);
    EXPECT_EQ(toGuid(id), (Guid{1, 0xabc}));
    EXPECT_EQ(pguidToString(id), "00000000-0000-0001-0000-000000000abc");
    EXPECT_EQ(toGuid(PGUID{}), Guid{});

    id.set_a(~0ull);  // full 64-bit halves, no sign trouble
    id.set_b(0x8000000000000000ull);
    EXPECT_EQ(Guid::fromString(pguidToString(id)), toGuid(id));
}

TEST(Guid, GenerateGivesDistinctRandomValues) {
    std::unordered_set<Guid> seen;
    for (int i = 0; i < 100; ++i) {
        const Guid guid = Guid::generate();
        EXPECT_FALSE(guid.isEmpty());
        EXPECT_TRUE(seen.insert(guid).second);
    }
    EXPECT_TRUE(std::regex_match(Guid::generate().toCanonicalString(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
}

// SMHasher's verification of MurmurHash3_x64_128: hash the keys {}, {0}, {0,1}, ... {0..254}
// with seed 256 - length, hash the concatenated results with seed 0 and take the first
// four bytes (little-endian).
TEST(Guid, FromHashIsMurmurHash3x64_128) {
    uint8_t key[256];
    uint8_t hashes[256 * 16];
    for (int i = 0; i < 256; ++i) {
        key[i] = static_cast<uint8_t>(i);
        const Guid h = Guid::fromHash(key, i, static_cast<uint32_t>(256 - i));
        for (int b = 0; b < 8; ++b) {
            hashes[i * 16 + b] = static_cast<uint8_t>(h.first >> (8 * b));
            hashes[i * 16 + 8 + b] = static_cast<uint8_t>(h.second >> (8 * b));
        }
    }
    const Guid final = Guid::fromHash(hashes, sizeof(hashes), 0);
    EXPECT_EQ(static_cast<uint32_t>(final.first), 0x6384BA69u);

    EXPECT_EQ(Guid::fromHash("", 0, 0), Guid{});
    EXPECT_EQ(Guid::fromHash("car_01", 6, 0), Guid::fromHash("car_01", 6, 0));
    EXPECT_NE(Guid::fromHash("car_01", 6, 0), Guid::fromHash("car_01", 6, 1));
}

}  // namespace
}  // namespace qv
