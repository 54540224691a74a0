#pragma once
// Helpers for fuzz targets whose reader takes a path: one scratch folder per process, a
// file in it holding the input for the duration of one run, and a resource manager for the
// readers that load messages through it.

#include "qvCommon/ResourceManager.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qv::fuzz {

// Removed when the process ends, so a run leaves nothing behind; its name is never
// destroyed, so the removal at exit still finds it.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path* folder = [] {
        auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("qv-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return path;
    }();
    return *folder;
}

// The input as a file of the given name, removed again when the run ends. One name per
// target keeps the resource manager's path cache from growing with the inputs.
class ScratchFile {
public:
    ScratchFile(const std::string& name, const uint8_t* data, size_t size) : path_(scratchFolder() / name) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Made once and never destroyed: its loading worker must outlive every run, and tearing it
// down at exit would race libFuzzer's own exit path.
inline ResourceManager& resources() {
    static ResourceManager* manager = new ResourceManager({});
    return *manager;
}

}  // namespace qv::fuzz
