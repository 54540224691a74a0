#pragma once
// A compiled shader program linked into the executable's read-only data.

#include <cstddef>

namespace qv {

struct ShaderBytecode {
    const void* data = nullptr;
    std::size_t size = 0;  // bytes
};

// The value the name lookups return when no entry has the name.
inline constexpr unsigned kShaderNotFound = 0xFFFFFFFFu;

}  // namespace qv
