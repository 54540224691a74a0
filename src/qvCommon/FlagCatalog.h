#pragma once
// Every flag of the build with the category the startup command files group it under.

#include <gflags/gflags.h>

#include <string>
#include <vector>

namespace qv {

struct CategorisedFlag {
    std::string category;
    gflags::CommandLineFlagInfo info;
};

// The registered category of the flag's name; else the category of its defining file's stem
// in the module table; else of the first component of that file's path found there; else
// "others". Names are compared exactly.
std::string flagCategoryOf(const gflags::CommandLineFlagInfo& flag);

// All registered flags, by category and then by name (byte order).
std::vector<CategorisedFlag> listFlagsByCategory();

}  // namespace qv
