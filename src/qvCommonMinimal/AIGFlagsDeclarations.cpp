// Flags that tune and test the AI drivers. They register no category: the file's name files
// them under "ai".

#include <gflags/gflags.h>

DEFINE_double(ai_curb_consistency_factor, 0.0, "how much consistency is applied to use the track width and curbs");
DEFINE_string(ai_debug_csv_dump_directory, "", "Directory AI debug CSV dumps get written to. Empty = disabled.");
DEFINE_bool(ai_disable_brake_mistakes, false, "disables (late) brake mistakes");
DEFINE_bool(ai_disable_exit_mistakes, false, "disables exit mistakes, like short lifts");
DEFINE_bool(ai_disable_optimum_tyres, false, "no optimum pressures and temps for the tyres");
DEFINE_bool(ai_disable_psychological_pressure, false, "disables pressure on AIs that drive them into mistakes");
DEFINE_bool(ai_disable_slipstream, false,
            "disables slipstream for AI cars. maybe safer on high aero cars, but they can't overtake");
DEFINE_bool(ai_disable_variations, false,
            "tries to get rid of variations, inconsistencies, errors, basically disables the consistency skill");
DEFINE_bool(ai_globally_comparable, false,
            "will set (a lot!) other ai related flags to remove any kind of variation and randomness; also kills "
            "most of the gameplay, so don't use outside aiTester and evaluation runs");
DEFINE_bool(ai_mayhem, false, "overrides the grid car selection to maximize the performance differences");
DEFINE_bool(ai_mayhem_live_content_only, false, "restricts ai_mayhem to Content_TestStage_LiveContent");
DEFINE_bool(ai_mayhem_rc_content_only, false, "restricts ai_mayhem to Content_TestStage_ReleaseCandidate");
DEFINE_double(ai_push_gamma, 1.7,
              "defines how much the AI strength/quickness translates into cornering speed. values above 1.0 will "
              "make the 80{}I go even slower; a gamma of 0 would let the 80{}I go as fast as a 100{}I");
DEFINE_bool(ai_run_dynamic_track, true,
            "let's the Ai watch for dynamic track values. may be a performance issue, so we can switch the "
            "behaviour");
DEFINE_double(ai_simulated_pressure, 0.0,
              "how much pressure 'from behind' do AI drivers feel. if you don't know what this is, don't touch it");
DEFINE_bool(ai_superhuman_code, true,
            "runs really weird code that may be important for stability, but looks highly critical");
DEFINE_string(ai_tester_car_override, "", "Override the car for the AI Tester");
DEFINE_int32(ai_tester_laps, 3, "override to how many laps any combination is doing");
DEFINE_int32(ai_tester_push, 100, "override to the aiSkills");
DEFINE_bool(ai_tester_skip_movables, true, "no simulation of movable polygons and such");
DEFINE_string(ai_tester_track__eventname, "", "track name + __ + event name (ie Brands Hatch__Indy Hotstint)");
DEFINE_bool(recreate_aispline_cache, false, "Forcefully recreate the .aispline files");
DEFINE_bool(run_ai_optimization_code, false,
            "runs the optimization code for AI stuff. is experimental, but we need to start somewhere");
DEFINE_bool(update_steering_data, false, "Update steering data");
