#pragma once
// The exception the physics throws when a car definition cannot be used.

#include "qvCommonMinimal/BaseException.h"

namespace qv {

QV_DECLARE_EXCEPTION(PhysicsException, BaseException);

}  // namespace qv
