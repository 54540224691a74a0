// Mounting a content package and reading its entries. A package ends in a 64 MiB table that
// is mostly empty, so an input holds the package without that empty tail: two bytes (little-
// endian) give the length of the entry bytes, which follow, and the rest is the start of the
// table. The target writes it out with the tail as a hole, mounts it as the program does,
// then resolves, lists and reads every entry the table names.
#include "FuzzTempFolder.h"

#include "qvCommon/PackFile.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Names the table slots of the input hold, decrypted as the reader does, up to the end slot.
std::vector<std::string> namesInTable(std::vector<uint8_t> table, uint64_t key)
{
    using namespace qv::packfile;
    std::vector<std::string> names;
    const size_t slots = std::min<size_t>(table.size() / kSlotSize, 64);
    qv::xorWithPackKey(key, table.data(), slots * kSlotSize);
    for (size_t i = 0; i < slots; ++i) {
        const uint8_t* slot = table.data() + i * kSlotSize;
        bool end = true;
        for (size_t b = 0; b < 8; ++b) end = end && slot[kHashOffset + b] == 0;
        if (end) break;
        const size_t length = std::min<size_t>(slot[kNameLengthOffset], kNameCapacity);
        names.emplace_back(reinterpret_cast<const char*>(slot + kNameOffset), length);
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const size_t entryBytes = std::min<size_t>(data[0] | (size_t{data[1]} << 8), size - 2);
    const uint8_t* table = data + 2 + entryBytes;
    const size_t tableBytes = size - 2 - entryBytes;

    qv::fuzz::FuzzTempFolder temp;
    const fs::path package = temp.write("content.qvpkg", data + 2, entryBytes + tableBytes);
    fs::resize_file(package, entryBytes + qv::packfile::kTableSize);

    const qv::ResourceManagerSettings settings;
    qv::ResourceManager manager({}, settings);
    try {
        manager.mountPackFile(package);
    } catch (const qv::ResourceException&) {
        return 0;  // a refused package indexes nothing
    }

    for (const std::string& name : namesInTable({table, table + tableBytes}, settings.packKey)) {
        const fs::path path(name);
        if (path.empty() || path.is_absolute()) continue;
        (void)manager.exists(path);
        try {
            (void)manager.listFiles(path.parent_path());
            (void)manager.listSubdirectories(path);
        } catch (const fs::filesystem_error&) {
        }
        try {
            const qv::FileBuffer buffer = manager.requestFileBuffer(qv::FileBufferRequest(path)).get();
            if (buffer.size > 0 && buffer.data == nullptr) std::abort();
        } catch (const qv::ResourceException&) {
            // an entry whose bytes are not there fails its own read
        }
    }
    return 0;
}
