#pragma once
// The 128-bit identifier of actors, players, profiles and sessions.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class PGUID;  // the schema form, LogicScene.pb.h

namespace qv {

struct Guid {
    uint64_t first = 0;
    uint64_t second = 0;

    // A random Guid from the system's random source; the empty Guid if that fails.
    static Guid generate();
    // Parses the short form, the canonical form with or without braces, or 32 bare hex
    // digits. Throws std::out_of_range when fewer than 16 characters are left after
    // removing dashes and braces; halves that cannot be read are zero.
    static Guid fromString(const std::string& text);
    // MurmurHash3_x64_128 of the bytes: a stable Guid for a name.
    static Guid fromHash(const void* data, int32_t length, uint32_t seed);

    // "%016llx-%016llx"
    std::string toString() const;
    static std::string toStringFromPair(uint64_t first, uint64_t second);
    // 32 hex digits of first then second, grouped 8-4-4-4-12.
    std::string toCanonicalString() const;

    bool isEmpty() const { return first == 0 && second == 0; }
    friend auto operator<=>(const Guid&, const Guid&) = default;
};

// a is the first half, b the second.
Guid toGuid(const PGUID& id);
// The canonical form of toGuid(id).
std::string pguidToString(const PGUID& id);

}  // namespace qv

template <>
struct std::hash<qv::Guid> {
    size_t operator()(const qv::Guid& guid) const noexcept {
        return std::hash<uint64_t>{}(guid.first ^ (guid.second * 0x9E3779B97F4A7C15ull));
    }
};
