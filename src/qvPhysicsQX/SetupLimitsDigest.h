#pragma once
// The digest of a car's setup limits that each completed lap reports to the backend.

#include <cstdint>

class CarSetupDataLimits;

namespace qv {

// 64-bit FNV-1a of the limits' standard serialisation; without limits (nullptr), the digest
// of zero bytes. Only the bytes count, so spelled-out zeros and false flags in a limits
// file, which parsing drops, do not change it.
uint64_t setupLimitsDigest(const CarSetupDataLimits* limits);

// The low 32 bits that travel as setup_limits_hash.
uint32_t setupLimitsHash(uint64_t digest);

}  // namespace qv
