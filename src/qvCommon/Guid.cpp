#include "qvCommon/Guid.h"

#include "qvCommon/StringUtils.h"

#include "LogicScene.pb.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qv {

namespace {

uint64_t readLittleEndian64(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

constexpr uint64_t rotl64(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

constexpr uint64_t fmix64(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
}

}  // namespace

Guid Guid::generate() {
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes)) {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Guid{};
        }
        filled += static_cast<size_t>(got);
    }
    return Guid{readLittleEndian64(bytes), readLittleEndian64(bytes + 8)};
}

std::string Guid::toStringFromPair(uint64_t first, uint64_t second) {
    char text[34];
    std::snprintf(text, sizeof(text), "%016llx-%016llx", static_cast<unsigned long long>(first),
                  static_cast<unsigned long long>(second));
    return text;
}

std::string Guid::toString() const { return toStringFromPair(first, second); }

std::string Guid::toCanonicalString() const {
    char digits[33];
    std::snprintf(digits, sizeof(digits), "%016llx%016llx", static_cast<unsigned long long>(first),
                  static_cast<unsigned long long>(second));
    const std::string hex(digits, 32);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
           "-" + hex.substr(20, 12);
}

Guid Guid::fromString(const std::string& text) {
    std::string digits = replaceAll(text, "-", "");
    digits = replaceAll(digits, "{", "");
    digits = replaceAll(digits, "}", "");
    // substr(16) throws std::out_of_range when fewer than 16 characters are left.
    const std::string shortForm = digits.substr(0, 16) + "-" + digits.substr(16, 32);
    unsigned long long first = 0;
    unsigned long long second = 0;
    std::sscanf(shortForm.c_str(), "%llx-%llx", &first, &second);
    return Guid{first, second};
}

Guid Guid::fromHash(const void* data, int32_t length, uint32_t seed) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
    const size_t blocks = size / 16;
    constexpr uint64_t c1 = 0x87c37b91114253d5ull;
    constexpr uint64_t c2 = 0x4cf5ad432745937full;

    uint64_t h1 = seed;
    uint64_t h2 = seed;

    for (size_t i = 0; i < blocks; ++i) {
        uint64_t k1 = readLittleEndian64(bytes + i * 16);
        uint64_t k2 = readLittleEndian64(bytes + i * 16 + 8);

        k1 *= c1;
        k1 = rotl64(k1, 31);
        k1 *= c2;
        h1 ^= k1;
        h1 = rotl64(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729;

        k2 *= c2;
        k2 = rotl64(k2, 33);
        k2 *= c1;
        h2 ^= k2;
        h2 = rotl64(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5;
    }

    const uint8_t* tail = bytes + blocks * 16;
    const size_t rest = size & 15;
    uint64_t k1 = 0;
    uint64_t k2 = 0;
    for (size_t i = rest; i > 8; --i) k2 ^= uint64_t{tail[i - 1]} << ((i - 9) * 8);
    if (rest > 8) {
        k2 *= c2;
        k2 = rotl64(k2, 33);
        k2 *= c1;
        h2 ^= k2;
    }
    for (size_t i = rest < 8 ? rest : 8; i > 0; --i) k1 ^= uint64_t{tail[i - 1]} << ((i - 1) * 8);
    if (rest > 0) {
        k1 *= c1;
        k1 = rotl64(k1, 31);
        k1 *= c2;
        h1 ^= k1;
    }

    h1 ^= size;
    h2 ^= size;
    h1 += h2;
    h2 += h1;
    h1 = fmix64(h1);
    h2 = fmix64(h2);
    h1 += h2;
    h2 += h1;
    return Guid{h1, h2};
}

Guid toGuid(const PGUID& id) { return Guid{id.a(), id.b()}; }

std::string pguidToString(const PGUID& id) { return toGuid(id).toCanonicalString(); }

}  // namespace qv
