#pragma once
// Constants of the in-game notification builders.

#include <string>

namespace qv {

// A penalty notification's text starts with one of these keys; the braces are part of the key.
extern const std::string kPenaltyAddedKey;
extern const std::string kPenaltyClearedKey;

}  // namespace qv
