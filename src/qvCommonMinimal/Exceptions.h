#pragma once
// Exceptions of the family that several modules throw.

#include "qvCommonMinimal/BaseException.h"

namespace qv {

QV_DECLARE_EXCEPTION(SystemInitException, BaseException);
QV_DECLARE_EXCEPTION(SystemTeardownException, BaseException);
QV_DECLARE_EXCEPTION(ConfigurationErrorException, BaseException);
QV_DECLARE_EXCEPTION(NotImplementedException, BaseException);
QV_DECLARE_EXCEPTION(UnexpectedNullptrException, BaseException);
QV_DECLARE_EXCEPTION(ResourceException, BaseException);
QV_DECLARE_EXCEPTION(DataException, BaseException);
QV_DECLARE_EXCEPTION(EditorException, BaseException);
QV_DECLARE_EXCEPTION(JobException, BaseException);

}  // namespace qv
