// The JSON start-up command file: read as start-up reads it (setting the flags it names),
// then brought up to date as the program rewrites it. The flags are put back after each
// input, so inputs do not see each other's settings.
#include "FuzzTempFolder.h"

#include "qvCommon/StartupFile.h"

#include <gflags/gflags.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string contentOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gflags::FlagSaver savedFlags;
    qv::fuzz::FuzzTempFolder temp;
    const auto file = temp.write("startup.json", data, size);

    (void)qv::readStartupFile(file);

    const std::string before = contentOf(file);
    const std::string synced = qv::syncStartupFile(file);
    const std::string after = contentOf(file);
    if (synced.empty() && after != before) std::abort();  // "already complete" means untouched
    if (after != before) {
        // A file the program wrote lists every flag already, and reads back as it was written.
        if (!qv::syncStartupFile(file).empty() || contentOf(file) != after) std::abort();
        (void)qv::readStartupFile(file);
    }
    return 0;
}
