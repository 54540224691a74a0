#pragma once
// Display names of keyboard keys by virtual-key code, for a US layout. Stands in for the
// system's key-name service, which Linux does not offer outside a window system.

#include <cstdint>
#include <string>

namespace qv::platform {

// The key's name ("A", "7", "F5", "Space", "Num 3", ";"), empty for a code with no key.
std::string virtualKeyName(uint8_t virtualKey);

}  // namespace qv::platform
