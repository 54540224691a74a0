#pragma once
// The 64-bit FNV-1a hash, shared by the stack, node-id and package-path hashes.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv {

inline constexpr uint64_t kFnv1aOffsetBasis = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnv1aPrime = 0x100000001b3ull;

// Folds the bytes into a running hash.
inline uint64_t fnv1a64Append(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnv1aPrime;
    return hash;
}

inline uint64_t fnv1a64(std::string_view text) {
    return fnv1a64Append(kFnv1aOffsetBasis, text.data(), text.size());
}

}  // namespace qv
