#pragma once
// Runs a short python3 script as an independent reader or writer of binary records.

#include "support/FileTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qv::test {

// Runs the script with sys.argv[1] = dataPath and returns what it printed; a failing run
// fails the test with python's error text. The script and its output lie beside the data.
inline std::string runPython(const std::string& script, const std::filesystem::path& dataPath) {
    const std::string base = dataPath.string();
    writeFile(base + ".py", script);
    const std::string command =
        "python3 '" + base + ".py' '" + base + "' > '" + base + ".out' 2> '" + base + ".err'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << readFile(base + ".err");
    return readFile(base + ".out");
}

}  // namespace qv::test
