#pragma once
// Host part of a packed message's type URL: "<host>/<full type name>".

#include <string_view>

namespace qv {

inline constexpr std::string_view kAnyTypeUrlHost = "type.googleapis.com";

}  // namespace qv
