// The car presenter: a car's staged graphics load and its per-frame presentation.
#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>

DEFINE_bool(disable_skidmarks, false, "Disable skidmarks");
QV_FLAG_CATEGORY(disable_skidmarks, "rendering");
