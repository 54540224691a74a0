// Processor and memory figures for the log, and pinning of threads to processors.

#include "qvCommon/StringUtils.h"
#include "qvCommonMinimal/Log.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace qv {

namespace {

// The "Name: value kB" fields of a /proc file, in bytes. Empty when it cannot be read.
std::map<std::string, uint64_t> readProcKilobytes(const char* path) {
    std::map<std::string, uint64_t> fields;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream value(line.substr(colon + 1));
        uint64_t amount = 0;
        std::string unit;
        if (!(value >> amount)) continue;
        value >> unit;
        fields[line.substr(0, colon)] = unit == "kB" ? amount * 1024 : amount;
    }
    return fields;
}

bool hasAll(const std::map<std::string, uint64_t>& fields, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (fields.find(name) == fields.end()) return false;
    return true;
}

constexpr uint64_t toMiB(uint64_t bytes) { return bytes >> 20; }

}  // namespace

int getProcessorCount() {
    const unsigned count = std::thread::hardware_concurrency();
    if (count != 0) return static_cast<int>(count);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

int getProcessId() { return static_cast<int>(getpid()); }

void logMemoryStatus() {
    const auto info = readProcKilobytes("/proc/meminfo");
    if (!hasAll(info, {"MemTotal", "MemAvailable", "CommitLimit", "Committed_AS"})) return;
    const uint64_t limit = info.at("CommitLimit");
    const uint64_t committed = info.at("Committed_AS");
    // With overcommit the committed amount may pass the limit; nothing is left then.
    const uint64_t commitAvailable = committed < limit ? limit - committed : 0;
    getCategoryLogger(LogCategory::others)
        ->info("Physical RAM: {} MB - Available RAM: {} MB - Commit Limit: {} MB - Commit Available: {} MB",
               toMiB(info.at("MemTotal")), toMiB(info.at("MemAvailable")), toMiB(limit),
               toMiB(commitAvailable));
}

void logProcessMemory() {
    const auto status = readProcKilobytes("/proc/self/status");
    if (!hasAll(status, {"VmData", "VmPeak", "VmRSS", "VmHWM"})) return;
    getCategoryLogger(LogCategory::others)
        ->info("Used Memory (MB): commit size {} (peak {}) - working set {} (peak {})",
               toMiB(status.at("VmData")), toMiB(status.at("VmPeak")), toMiB(status.at("VmRSS")),
               toMiB(status.at("VmHWM")));
}

void setThreadAffinity(uint64_t mask) {
    auto& logger = getCategoryLogger(LogCategory::common);
    const pthread_t self = pthread_self();

    cpu_set_t previous;
    CPU_ZERO(&previous);
    const bool havePrevious = pthread_getaffinity_np(self, sizeof(previous), &previous) == 0;

    cpu_set_t wanted;
    CPU_ZERO(&wanted);
    for (int cpu = 0; cpu < 64; ++cpu)
        if (mask & (uint64_t{1} << cpu)) CPU_SET(cpu, &wanted);

    uint64_t previousMask = 0;
    if (havePrevious)
        for (int cpu = 0; cpu < 64; ++cpu)
            if (CPU_ISSET(cpu, &previous)) previousMask |= uint64_t{1} << cpu;

    const bool set = pthread_setaffinity_np(self, sizeof(wanted), &wanted) == 0;
    // Let the scheduler move the thread now rather than at the end of its slice.
    sched_yield();
    if (set && havePrevious)
        logger->debug("SetThreadAffinityMask returned: {}u", previousMask);
    else
        logger->error("SetThreadAffinityMask failed");
}

}  // namespace qv
