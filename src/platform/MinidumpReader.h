#pragma once
// Reads a crash dump written by writeMinidump back into memory, for tools and tests.

#include "platform/MinidumpFormat.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv::platform {

struct MinidumpContents {
    struct Module {
        std::string path;
        uint64_t base = 0;
        uint64_t size = 0;
    };
    struct Memory {
        dumpformat::MemoryKind kind = dumpformat::MemoryKind::stack;
        uint64_t address = 0;
        std::vector<uint8_t> bytes;
    };

    uint32_t version = 0;
    uint32_t dumpType = 0;
    int64_t timeUtc = 0;
    std::optional<dumpformat::FaultRecord> fault;
    std::string threadName;
    std::string buildVersion;
    uint32_t architecture = 0;
    std::vector<uint64_t> registers;
    std::vector<Module> modules;
    std::vector<Memory> memory;
    std::vector<std::string> frames;
    bool complete = false;  // false when the file stops before its end record
};

// Throws std::runtime_error naming the file when it cannot be read, is not a dump of a
// known version, or holds a record too short for its kind. A dump cut off between or
// inside records is returned with complete == false.
MinidumpContents readMinidump(const std::filesystem::path& path);

}  // namespace qv::platform
