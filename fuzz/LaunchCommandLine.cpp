// The launch command line a launcher hands over: taken from the game platform as start-up
// takes it (";" read as a blank), split into arguments, and filtered to the allowed switches.
// The flag library's parse of what is kept is left out: it ends the process on a value it
// refuses, by design.
#include "platform/CommandLine.h"
#include "platform/GamePlatform.h"
#include "qxZef/ZefMain.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& platform = qv::platform::GamePlatform::instance();
    platform.setLaunchCommandLine(std::string(reinterpret_cast<const char*>(data), size));
    char program[] = "zef";
    char* argv[] = {program, nullptr};
    const std::vector<std::string> candidates = qv::chooseCommandLine(1, argv);
    platform.reset();
    if (candidates.empty()) std::abort();

    // ";" separates like a blank, so no argument holds one; a blank only where a quote grouped.
    const bool quoted = std::string(reinterpret_cast<const char*>(data), size).find('"') != std::string::npos;
    for (const std::string& argument : candidates) {
        if (argument.find(';') != std::string::npos) std::abort();
        if (!quoted && argument.find_first_of(" \t") != std::string::npos) std::abort();
        (void)qv::isAllowedArgument(argument);
        (void)qv::argumentForLog(argument);
    }
    return 0;
}
