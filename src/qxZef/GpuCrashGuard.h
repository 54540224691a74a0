#pragma once

namespace qv {

class ApplicationInfo;

// Watches for GPU faults where the graphics driver offers it; this build has none to watch.
class GpuCrashGuard {
public:
    explicit GpuCrashGuard(const ApplicationInfo* info);

private:
    const ApplicationInfo* info_;
};

}  // namespace qv
