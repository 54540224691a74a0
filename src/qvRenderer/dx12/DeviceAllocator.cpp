// The device allocator: GPU memory pools, descriptor slots and deferred release.

#include <gflags/gflags.h>

DEFINE_int32(tile_pool_mb, 0, "Size of texture tile pool");
DEFINE_bool(force_canonical_pool_sizes, false,
            "Ignore the dynamic VRAM budget and size both the texture tile pool and the mesh streamer pool to their "
            "canonical define-based value (e.g. ~1.4 GB for Low texture pool size)");
DEFINE_bool(dx12_deferred_descriptor_commit, true,
            "Defer streaming tier descriptor commits to beginFrame, behind the previous frame fence");
