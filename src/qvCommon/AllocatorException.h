#pragma once
// The failure of the buddy, pool and stack allocators.

#include "qvCommonMinimal/BaseException.h"

namespace qv {

QV_DECLARE_EXCEPTION(AllocatorException, BaseException);

}  // namespace qv
