#include "qxZef/GpuCrashGuard.h"

#include "qvCommonMinimal/Log.h"

namespace qv {

GpuCrashGuard::GpuCrashGuard(const ApplicationInfo* info) : info_(info) {
    getCategoryLogger(LogCategory::rendering)->info("GPU crash guard not available");
}

}  // namespace qv
