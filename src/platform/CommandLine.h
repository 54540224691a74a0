#pragma once
// Splitting of a command line given as one string, by the rules launchers on the original
// platform use, so the same text gives the same arguments: blanks separate arguments,
// double quotes group, 2n backslashes before a quote give n backslashes and a grouping
// quote, 2n+1 give n backslashes and a literal quote, "" inside a group is a literal
// quote, and the first argument (the program name) takes quotes only, no escapes.

#include <string>
#include <vector>

namespace qv::platform {

// An empty line gives the path of the running executable as its only element.
std::vector<std::string> splitCommandLine(const std::string& line);

// Path of the running executable.
std::string executablePath();

}  // namespace qv::platform
