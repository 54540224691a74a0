// The client of the online backend: profiles, events, leaderboards, server lists and data files.
#include <gflags/gflags.h>

DEFINE_bool(special_events_show_hidden_dev_events, false,
            "Can turn on hidden events that aren't meant for the public eye, but reside in the live system");
