#pragma once
// The options a caller hands with each mesh it submits for drawing, and the default record
// that every caller copies and then adjusts.

#include "qvCommon/NameId.h"

#include <array>
#include <cstdint>

namespace qv {

struct MeshDrawOptions {
    uint32_t flags = 0;  // pass and preset bits (0x20 static sky, 0x40 retained car, 0xC ideal line)
    uint64_t value = 0;
    NameId name;  // NameId() is not the empty name: copy defaultDrawParams instead of default-constructing
    bool skipStreamingFeedback = false;  // no distance report to the texture and mesh streamers
    std::array<int32_t, 10> overrideSlots{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // level overrides, -1 for none
    int32_t value32 = 0;
    int16_t value16 = 0;
    float distance = 0.0f;  // m
    int32_t trailing32 = 0;
};

// Every switch off, no overrides, the empty name. One copy per including module.
[[maybe_unused]] static const MeshDrawOptions defaultDrawParams = [] {
    MeshDrawOptions options;
    options.name = NameId::empty();
    return options;
}();

}  // namespace qv
