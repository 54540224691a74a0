// The crash dump files: where they go, their names, writing one and pruning old ones.

#include "platform/Minidump.h"
#include "platform/MinidumpFormat.h"
#include "platform/ModuleList.h"
#include "qvCommonMinimal/BuildInfo.h"
#include "qvCommonMinimal/CrashGuard.h"
#include "qvCommonMinimal/FileSystem.h"
#include "qvCommonMinimal/Log.h"
#include "qvCommonMinimal/Symbolizer.h"
#include "qvCommonMinimal/ThreadName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace qv {
namespace {

std::atomic<int32_t> gDumpInProgress{0};

fs::path& rootStorage() {
    static fs::path* root = new fs::path;  // read by crash handlers during exit
    return *root;
}

std::shared_ptr<spdlog::logger>& others() {
    return getCategoryLogger(LogCategory::others);
}

struct SlotRelease {
    ~SlotRelease() { releaseCrashDumpSlot(); }
};

}  // namespace

const fs::path& crashDumpRoot() {
    return rootStorage();
}

uint32_t miniDumpTypeForLevel(int32_t level) {
    using namespace platform::dumpformat::DumpType;
    switch (std::clamp(level, 0, 3)) {
        case 0: return normal;
        case 1: return withDataSegments;
        case 2: return withDataSegments | withIndirectlyReferencedMemory;
        default: return withFullMemory | ignoreInaccessibleMemory;
    }
}

std::string miniDumpFileName(std::time_t utc) {
    std::tm time{};
    gmtime_r(&utc, &time);
    char name[256];
    std::snprintf(name, sizeof(name), "dump-%s-%04d-%02d-%02d-%02d-%02d-%02d.dmp", buildVersionText(),
                  time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return name;
}

MiniDumpOutcome writeMiniDump(const fs::path& root, const CrashInfo& info, std::time_t now) noexcept {
    if (FLAGS_dumplevel == 0) return MiniDumpOutcome::disabled;
    if (!claimCrashDumpSlot()) return MiniDumpOutcome::busy;
    SlotRelease release;
    try {
        const uint32_t type = miniDumpTypeForLevel(FLAGS_dumplevel);
        const fs::path path = root / kCrashDumpFolderName / miniDumpFileName(now);
        if (pathExists(path)) return MiniDumpOutcome::exists;
        others()->error("Creating crash dump at path {}", path.string());
        try {
            createDirectories(path.parent_path());
        } catch (const fs::filesystem_error& error) {
            others()->error("Crash dump folder could not be created: {}", error.what());
            return MiniDumpOutcome::failed;
        }

        std::vector<std::string> frames;
        if (info.callstack) {
            for (const auto& frame : *info.callstack) {
                frames.push_back(fmt::format("{}!{} ({}:{})", frame.module, frame.symbol, frame.file, frame.line));
            }
        }
        platform::MinidumpRequest request;
        request.exceptionCode = info.code;
        request.signal = info.signal;
        request.signalCode = info.signalCode;
        request.faultAddress = info.faultAddress;
        request.instructionAddress = info.instructionAddress;
        request.context = info.context;
        request.threadId = static_cast<int>(::gettid());
        request.threadName = getThreadName();
        request.buildVersion = buildVersionText();
        request.frames = frames;
        request.timeUtc = static_cast<int64_t>(now);
        switch (platform::writeMinidump(path.c_str(), type, request)) {
            case platform::MinidumpResult::written: return MiniDumpOutcome::written;
            case platform::MinidumpResult::fileExists: return MiniDumpOutcome::exists;
            default: return MiniDumpOutcome::failed;
        }
    } catch (...) {
        // Out of memory, a logger failing: the crash report goes on without a dump.
        return MiniDumpOutcome::failed;
    }
}

bool claimCrashDumpSlot() {
    return gDumpInProgress.exchange(1) == 0;
}

void releaseCrashDumpSlot() {
    gDumpInProgress.store(0);
}

bool waitForCrashDump(unsigned seconds) {
    // Plain sleeps: this runs inside signal handlers, where no condition can be waited on.
    for (unsigned waited = 0; waited < seconds * 100; ++waited) {
        if (gDumpInProgress.load() == 0) return true;
        ::usleep(10 * 1000);
    }
    return gDumpInProgress.load() == 0;
}

void deleteOldDumps(const fs::path& root, unsigned keep) {
    const fs::path folder = root / kCrashDumpFolderName;
    if (!pathExists(folder)) return;
    std::vector<fs::path> files;
    listFolderFiles(folder, files);

    std::vector<std::pair<fs::file_time_type, fs::path>> dumps;
    for (auto& file : files) {
        if (file.extension() != ".dmp") continue;
        std::error_code error;
        auto time = fs::last_write_time(file, error);
        if (error) throw fs::filesystem_error("last_write_time", file, error);
        dumps.emplace_back(time, std::move(file));
    }
    if (dumps.size() <= keep) return;

    std::sort(dumps.begin(), dumps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t excess = dumps.size() - keep;
    for (size_t i = 0; i < excess; ++i) {
        const fs::path& file = dumps[i].second;
        clearReadOnly(file);
        std::error_code error;
        fs::remove(file, error);
        if (error) throw fs::filesystem_error("remove", file, error);
    }
    others()->info("Deleted {} old dump file(s)", excess);
}

void logBuildTimestamp() {
    struct stat status {};
    // The executable's modification time stands for its link time.
    const int64_t stamp = ::stat("/proc/self/exe", &status) == 0 ? static_cast<int64_t>(status.st_mtime) : 0;
    std::time_t seconds = static_cast<std::time_t>(stamp);
    std::tm time{};
    gmtime_r(&seconds, &time);
    char text[64];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S UTC", &time);
    others()->info("TimeDateStamp: 0x{:X} ({})", stamp, text);
}

void logLoadedModule(const std::string& name, uint64_t base, uint64_t size) {
    others()->info("Module: {} Base: 0x{:X} Size: {}", name, base, size);
}

void initCrashDumps(const fs::path& root) {
    rootStorage() = root;
    logBuildTimestamp();
    try {
        deleteOldDumps(root, kCrashDumpsKept);
    } catch (const fs::filesystem_error& error) {
        others()->error("Deleting dump files I/O error: {}", error.what());
    }

    others()->info("Symbol reader path: {}", symbolReaderPath());
    if (auto version = symbolReaderVersion(); !version.empty()) others()->info("Symbol reader version: {}", version);
    const SymbolHandlerStatus status = initSymbolHandler();
    if (status.ok) {
        others()->info("Symbol search path: {}", status.searchPath);
    } else {
        others()->error("Failed to initialize symbol database - Error: 0x{:08X} ({})", status.errorCode,
                        status.errorText);
    }
    for (const auto& module : platform::listLoadedModules()) logLoadedModule(module.path, module.base, module.size);
}

}  // namespace qv
