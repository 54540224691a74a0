#include "qvPhysicsQX/CarCollisionSpaces.h"

#include <mutex>
#include <unordered_map>

namespace qv {

uint32_t getCarCollisionSpaceIndex(const Guid& carId) {
    static std::mutex mutex;
    static std::unordered_map<Guid, uint32_t> indices;
    std::lock_guard lock(mutex);
    return indices.try_emplace(carId, static_cast<uint32_t>(indices.size() + 1)).first->second;
}

}  // namespace qv
