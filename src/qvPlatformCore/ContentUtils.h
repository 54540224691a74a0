#pragma once
// Constants of the content utilities, which load external liveries and build the car model lists.

#include <string>

namespace qv {

// The open-road map, recognised by its scene name.
extern const std::string kOpenRoadSceneName;

}  // namespace qv
