#include "qvPhysicsQX/SetupLimitsDigest.h"

#include "CarSetupLimits.pb.h"
#include "qvCommonMinimal/Fnv1a.h"

#include <string>

namespace qv {

uint64_t setupLimitsDigest(const CarSetupDataLimits* limits) {
    if (limits == nullptr) return kFnv1aOffsetBasis;
    const std::string bytes = limits->SerializeAsString();
    return fnv1a64(bytes);
}

uint32_t setupLimitsHash(uint64_t digest) { return static_cast<uint32_t>(digest & 0xffffffffull); }

}  // namespace qv
