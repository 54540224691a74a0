#pragma once
// Names the gameplay camera modes answer to.

#include <string_view>

namespace qv {

// The showroom camera mode's name; the scene presenter assigns it to serve a thumbnail request.
inline constexpr std::string_view kShowroomCameraName = "Showroom";

}  // namespace qv
