#pragma once
// Process entry: picks the command line, keeps the allowed switches, creates the user
// folder, starts logging and the crash guard, and runs the application body.

#include <string>
#include <vector>

namespace qv {

// The switches that may reach the flag library, alone or followed by "=" and a value.
const std::vector<std::string>& allowedSwitches();

// Whether an argument is an allowed switch (exact, case-sensitive).
bool isAllowedArgument(const std::string& argument);

// Keeps the allowed arguments of the candidates, behind the executable path, and parses
// them as flags. A value the flag library rejects ends the process with exit code 1.
std::vector<std::string> parseCommandLine(const std::vector<std::string>& candidates);

// The command-line candidates: the launcher's line (";" read as a blank) when it gives one,
// else the process arguments.
std::vector<std::string> chooseCommandLine(int argc, char** argv);

// Text of a kept argument for the log, with secrets masked.
std::string argumentForLog(const std::string& argument);

int zefMain(int argc, char** argv);

}  // namespace qv
