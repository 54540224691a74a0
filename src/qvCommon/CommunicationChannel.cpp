// Message channels: the flags of the per-message log filter; the channels join them here.

#include <gflags/gflags.h>

DEFINE_string(messages_to_ignore, "", "Messages to ignore");
DEFINE_string(messages_to_log, "", "Messages to log");
