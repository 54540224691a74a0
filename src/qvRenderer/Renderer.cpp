// The renderer: frame set-up, passes and the pipeline-state cache.

#include <gflags/gflags.h>

DEFINE_bool(log_pso_on_creation, false, "Log pso creation");
DEFINE_bool(enable_pso_cache, false, "Enable the pso cache");
DEFINE_bool(no_renderer, false, "Disable engine renderer");
DEFINE_bool(single_pass_stereo, false,
            "VR/stereo: render both eyes in one pass (instanced stereo) instead of once per eye.");
DEFINE_bool(editor_skip_first_cache_update, false, "Skip firs cache update and rendedring lock on assets");
