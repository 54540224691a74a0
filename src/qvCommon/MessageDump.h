#pragma once
// An indented, human-readable dump of any message: every field of its type, set or not.

#include <google/protobuf/message.h>

#include <string>

namespace qv {

// Appends the dump of message to out (out is not cleared). indent is the tab count of the
// enclosing level; 0 for a top-level dump. Unset sub-messages are written as default
// instances, except one whose type is already being dumped further up: that is written as
// an empty body, so schemas whose types contain themselves still end.
void dumpMessage(const google::protobuf::Message& message, std::string& out, int indent = 0);

}  // namespace qv
