#pragma once
// The calling thread's name as the program knows it. The system only keeps 15 bytes of
// it, so the full text lives in the thread's own record.

#include <string>

namespace qv {

// Stores the name for the calling thread and gives the system its first 15 bytes.
void setThreadName(const char* name);

// The calling thread's name, empty when it was never named.
const std::string& getThreadName();

}  // namespace qv
