#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>

DEFINE_bool(dx12_dred, false, "Enable DX12 Device Removed Extended Data");
QV_FLAG_CATEGORY(dx12_dred, "rendering");
