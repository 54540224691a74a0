#include "platform/MinidumpReader.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace qv::platform {
namespace {

using namespace dumpformat;

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& why) {
    throw std::runtime_error("Crash dump " + path.string() + ": " + why);
}

template <typename T>
T readFixed(const std::filesystem::path& path, const std::string& payload, const char* what) {
    if (payload.size() < sizeof(T)) fail(path, std::string(what) + " record is too short");
    T value;
    std::memcpy(&value, payload.data(), sizeof(T));
    return value;
}

}  // namespace

MinidumpContents readMinidump(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) fail(path, "cannot be opened");
    std::string data(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) fail(path, "cannot be read");

    MinidumpContents dump;
    FileHeader header;
    if (data.size() < sizeof(header)) fail(path, "too short for a dump header");
    std::memcpy(&header, data.data(), sizeof(header));
    if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0) fail(path, "not a crash dump");
    if (header.version != kVersion) fail(path, "unknown version " + std::to_string(header.version));
    dump.version = header.version;
    dump.dumpType = header.dumpType;
    dump.timeUtc = header.timeUtc;

    size_t offset = sizeof(header);
    while (offset + sizeof(RecordHeader) <= data.size()) {
        RecordHeader record;
        std::memcpy(&record, data.data() + offset, sizeof(record));
        offset += sizeof(record);
        if (record.size > data.size() - offset) break;  // cut off inside the record
        std::string payload = data.substr(offset, record.size);
        offset += record.size;

        switch (static_cast<RecordTag>(record.tag)) {
            case RecordTag::fault: dump.fault = readFixed<FaultRecord>(path, payload, "fault"); break;
            case RecordTag::threadName: dump.threadName = payload; break;
            case RecordTag::build: dump.buildVersion = payload; break;
            case RecordTag::frame: dump.frames.push_back(payload); break;
            case RecordTag::registers: {
                auto registers = readFixed<RegistersHeader>(path, payload, "registers");
                if (payload.size() < sizeof(registers) + registers.count * sizeof(uint64_t)) {
                    fail(path, "registers record is too short");
                }
                dump.architecture = registers.architecture;
                dump.registers.resize(registers.count);
                std::memcpy(dump.registers.data(), payload.data() + sizeof(registers),
                            registers.count * sizeof(uint64_t));
                break;
            }
            case RecordTag::module: {
                auto module = readFixed<ModuleHeader>(path, payload, "module");
                dump.modules.push_back({payload.substr(sizeof(module)), module.base, module.size});
                break;
            }
            case RecordTag::memory: {
                auto memory = readFixed<MemoryHeader>(path, payload, "memory");
                dump.memory.push_back({static_cast<MemoryKind>(memory.kind), memory.address,
                                       std::vector<uint8_t>(payload.begin() + sizeof(memory), payload.end())});
                break;
            }
            case RecordTag::end: dump.complete = true; return dump;
            default: break;  // records of later versions are skipped
        }
    }
    return dump;
}

}  // namespace qv::platform
