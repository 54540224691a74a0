#include "qvPlatformCore/gamemodes/FreeRoamClient.h"

namespace qv {

std::mt19937 freeRoamRandomEngine{std::random_device{}()};

std::optional<size_t> pickRandomIndex(size_t count) {
    if (count == 0) return std::nullopt;
    return std::uniform_int_distribution<size_t>(0, count - 1)(freeRoamRandomEngine);
}

}  // namespace qv
