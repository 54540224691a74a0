// The graphics device: creation, feature checks and device-removed reports.

#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>

DEFINE_bool(dx12_debug_layer, false, "Enable debug layer");
QV_FLAG_CATEGORY(dx12_debug_layer, "rendering");
DEFINE_bool(dx12_debug_layer_gpu_validation, false, "Enable bug layer gpu validation");
QV_FLAG_CATEGORY(dx12_debug_layer_gpu_validation, "rendering");
DEFINE_bool(dx12_debug_layer_break_on_error, true,
            "Break into the debugger on debug layer errors (disable to log and continue)");
QV_FLAG_CATEGORY(dx12_debug_layer_break_on_error, "rendering");
DEFINE_bool(dx12_dred, false, "Enable DX12 Device Removed Extended Data");
QV_FLAG_CATEGORY(dx12_dred, "rendering");
DEFINE_bool(dx12_dump_extended_info, false, "Output additional data when creating crash dumps");
QV_FLAG_CATEGORY(dx12_dump_extended_info, "rendering");
DEFINE_bool(dx12_amd_memory_allocator, true, "Enable AMD memory allocator");
QV_FLAG_CATEGORY(dx12_amd_memory_allocator, "rendering");
DEFINE_bool(dx12_amd_memory_allocator_within_budget, false,
            "Strict mode where the allocator crashes if a request exceed the memory budget");
QV_FLAG_CATEGORY(dx12_amd_memory_allocator_within_budget, "rendering");
DEFINE_bool(dx12_instances_tiled, true,
            "Use sparse/tiled buffer for the instances pool (requires Tiled Resources Tier 2)");
QV_FLAG_CATEGORY(dx12_instances_tiled, "rendering");
DEFINE_bool(dx12_instances_tiled_log_verbose, false, "Verbose log for tiled instances buffer (map/unmap operations)");
QV_FLAG_CATEGORY(dx12_instances_tiled_log_verbose, "rendering");
DEFINE_bool(disable_vrs, false, "Disable variable rate shading");
QV_FLAG_CATEGORY(disable_vrs, "rendering");
