#pragma once
// Time-ordered 64-bit ids: 42 bits of milliseconds since 2023-11-14 22:13:20 UTC, a 10-bit
// node number from snowflakeClientId and a 12-bit sequence within the millisecond.

#include <cstdint>
#include <string>

namespace qv {

// Text the node number comes from. Starts as the canonical text of a random Guid; the main
// loop replaces it with the local user's name. Assign it before ids are generated elsewhere.
extern std::string snowflakeClientId;

inline constexpr int64_t kSnowflakeEpochMs = 1'700'000'000'000;

// Throws std::runtime_error("snowflakeClientId is not set") when the client id is empty.
// At most 4096 ids per millisecond; the next call waits for the clock to move on.
int64_t generateSnowflakeId();

// The node value of a client id: the number itself when the text is a decimal that fits in
// 64 unsigned bits, otherwise its 64-bit FNV-1a hash. Ids use its low 10 bits.
uint64_t snowflakeNodeValue(const std::string& clientId);

}  // namespace qv
