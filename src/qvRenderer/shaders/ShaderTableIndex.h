#pragma once
// Bounds check shared by the built-in shader tables.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace qv::detail {

inline void checkShaderTableIndex(uint32_t index, std::size_t count) {
    if (index >= count) throw std::out_of_range("invalid array<T, N> subscript");
}

}  // namespace qv::detail
