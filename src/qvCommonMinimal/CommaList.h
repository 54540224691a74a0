#pragma once
// Name lists given in one flag, such as "physics,ai".

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The pieces between commas, in order. Empty pieces are dropped; nothing is trimmed, so
// a blank belongs to the name it stands beside.
std::vector<std::string> splitCommaList(std::string_view text);

}  // namespace qv
