#pragma once
// One row of the table of the program's flags, as the flag library should report it.

#include <string>
#include <vector>

namespace qv::test {

struct FlagSpec {
    const char* name;
    const char* type;          // "bool", "int32", "double" or "string"
    const char* defaultValue;  // as the flag library prints it: "false", "2", "0.5", ""
    const char* file;          // defining file, module path: "qvCommonMinimal/Log.cpp"
    const char* category;      // registered category, or nullptr when none is registered
    const char* help;          // exact help text
};

}  // namespace qv::test
