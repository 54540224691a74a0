// Flags that belong to no single module, each filed under its category.

#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>

DEFINE_bool(ai_enable_zef_next, false, "allows to spawn experimental AIControllers");
QV_FLAG_CATEGORY(ai_enable_zef_next, "ai");

DEFINE_bool(ai_experimental_feature, false, "tester/beta-adjustable switch for AI experiments");
QV_FLAG_CATEGORY(ai_experimental_feature, "ai");

DEFINE_bool(ai_stay_in_pits, false, "Forces all AI cars to stay in the pits");
QV_FLAG_CATEGORY(ai_stay_in_pits, "ai");

DEFINE_int32(ai_thread_interval_ms, 100, "interval for AI and rating predictions");
QV_FLAG_CATEGORY(ai_thread_interval_ms, "ai");

DEFINE_int32(ai_version, 1, "tester/beta-adjustable version for AI code");
QV_FLAG_CATEGORY(ai_version, "ai");

DEFINE_bool(all_academy_events, false, "enable all academy events");
QV_FLAG_CATEGORY(all_academy_events, "gameplay");

DEFINE_bool(audio_stats, false, "Enable audio stats");
QV_FLAG_CATEGORY(audio_stats, "audio");

DEFINE_string(backend, "",
              "address of a backend on this machine (wss://localhost:<port>), which gives the default debugging "
              "capabilities");
QV_FLAG_CATEGORY(backend, "backend");

DEFINE_int32(backend_protocol_version, 4, "v4 = 0.7.0");
QV_FLAG_CATEGORY(backend_protocol_version, "backend");

DEFINE_bool(comm_channel_callstack, false,
            "allows passthrough message handling where possible, granting callstacks during debugging. bad: changes "
            "timings drastically");
QV_FLAG_CATEGORY(comm_channel_callstack, "dev");

DEFINE_bool(dev_ui_on_start, false, "dev ui on start");
QV_FLAG_CATEGORY(dev_ui_on_start, "dev");

DEFINE_bool(disable_content_validation, false, "server list content validation");
QV_FLAG_CATEGORY(disable_content_validation, "backend");

DEFINE_bool(disable_dynamic_track, false, "Disables the calculation of the dynamic track for singthreaded scenarios");
QV_FLAG_CATEGORY(disable_dynamic_track, "gameplay");

DEFINE_bool(disable_performance_validation, false, "server join performance validation");
QV_FLAG_CATEGORY(disable_performance_validation, "backend");

DEFINE_string(dump_sha_tables, "",
              "dump the sha validation tables to <prefix>_sha_tables.txt, empty disables the dump");
QV_FLAG_CATEGORY(dump_sha_tables, "backend");

DEFINE_bool(dx12_nv_aftermath, false, "enables nvidia aftermath");
QV_FLAG_CATEGORY(dx12_nv_aftermath, "rendering");

DEFINE_bool(dynamic_weather, false, "Force dynamic weather");
QV_FLAG_CATEGORY(dynamic_weather, "gameplay");

DEFINE_bool(editor_modder, false, "starts the editor in modder mode");
QV_FLAG_CATEGORY(editor_modder, "editor");

DEFINE_bool(enable_control_point_track_limits, true,
            "uses controlpoints for track limits IF configured in the control point");
QV_FLAG_CATEGORY(enable_control_point_track_limits, "gameplay");

DEFINE_bool(free_roaming, true, "temporally use this for having the expected freeroaming experience");
QV_FLAG_CATEGORY(free_roaming, "gameplay");

// Set by the "-freeroaming_psw" launch switch; never written to the log.
DEFINE_string(freeroaming_psw, "", "Free roam server password");
QV_FLAG_CATEGORY(freeroaming_psw, "gameplay");

DEFINE_bool(game_economy_import, false, "Game economy without backend - import");
QV_FLAG_CATEGORY(game_economy_import, "backend");

DEFINE_bool(ignore_h_shifter, false, "ignore the h shifter inputs even if it's connected");
QV_FLAG_CATEGORY(ignore_h_shifter, "input");

DEFINE_bool(listen_all_actions, false, "Listen all actions");
QV_FLAG_CATEGORY(listen_all_actions, "dev");

DEFINE_bool(load_result, false, "load result from disk");
QV_FLAG_CATEGORY(load_result, "dev");

DEFINE_string(load_single_car, "", "folder name of the single car");
QV_FLAG_CATEGORY(load_single_car, "loading");

DEFINE_int32(lobby_ping_batch_artificial_paket_payload, 0,
             "added bytes in payload; bigger pakets might look more like game/media content and less like DDOS "
             "attacks and malicious scans");
QV_FLAG_CATEGORY(lobby_ping_batch_artificial_paket_payload, "backend");

DEFINE_int32(lobby_ping_batch_delay_ms, -1, "delay after every lobby_ping_batch_size'th server ping request");
QV_FLAG_CATEGORY(lobby_ping_batch_delay_ms, "backend");

DEFINE_int32(lobby_ping_batch_size, -1, "amount of server pings before we delay by lobby_ping_batch_delay_ms");
QV_FLAG_CATEGORY(lobby_ping_batch_size, "backend");

DEFINE_bool(lobby_ping_group_target_ips, true, "reduces redundant server pings");
QV_FLAG_CATEGORY(lobby_ping_group_target_ips, "backend");

DEFINE_bool(lobby_serverlist_dev_include_liveservers, false,
            "will include the (recent) live server list by querying the live backend, if possible");
QV_FLAG_CATEGORY(lobby_serverlist_dev_include_liveservers, "backend");

DEFINE_int32(lobby_serverlist_dev_multiplier, 0, "set this to N and the backend will return every server N times");
QV_FLAG_CATEGORY(lobby_serverlist_dev_multiplier, "backend");

DEFINE_int32(mandatory_pitstop_end_ms, 0, "end in ms");
QV_FLAG_CATEGORY(mandatory_pitstop_end_ms, "gameplay");

DEFINE_bool(mandatory_pitstop_refuel, false, "");
QV_FLAG_CATEGORY(mandatory_pitstop_refuel, "gameplay");

DEFINE_int32(mandatory_pitstop_start_ms, 0, "start in ms");
QV_FLAG_CATEGORY(mandatory_pitstop_start_ms, "gameplay");

DEFINE_bool(mandatory_pitstop_tyrechange, false, "");
QV_FLAG_CATEGORY(mandatory_pitstop_tyrechange, "gameplay");

DEFINE_double(netcar_physics_blend, 16.0,
              "quickness of the netcar's blends (rpm, wobble, steer, pedals). higher = faster");
QV_FLAG_CATEGORY(netcar_physics_blend, "netcode");

DEFINE_bool(netcode_enable_latency_compensation, true, "switch to let netcars compensate the latency");
QV_FLAG_CATEGORY(netcode_enable_latency_compensation, "netcode");

DEFINE_bool(netcode_experimental_feature, false, "tester/beta-adjustable switch for netcode experiments");
QV_FLAG_CATEGORY(netcode_experimental_feature, "netcode");

DEFINE_double(netcode_proxy_body_collision_magnetism, 0.0,
              "how short the collider proxy leash is starting at the moment of a collision");
QV_FLAG_CATEGORY(netcode_proxy_body_collision_magnetism, "netcode");

DEFINE_double(netcode_proxy_body_magnetism, 1.0, "how short the collider proxy leash is");
QV_FLAG_CATEGORY(netcode_proxy_body_magnetism, "netcode");

DEFINE_double(netcode_proxy_body_relief, 1.0, "seconds how long (after a collision) a proxy body floats more freely");
QV_FLAG_CATEGORY(netcode_proxy_body_relief, "netcode");

DEFINE_bool(netcode_use_proxy_body, true, "uses a physical collider proxy to ensure smooth netcar collisions");
QV_FLAG_CATEGORY(netcode_use_proxy_body, "netcode");

DEFINE_double(netcode_use_proxy_body_visual_dist_high, 12.0,
              "high threshold to render the car at the proxy body matrix (beyond it's always the pred mat)");
QV_FLAG_CATEGORY(netcode_use_proxy_body_visual_dist_high, "netcode");

DEFINE_double(netcode_use_proxy_body_visual_dist_low, -1.0,
              "low threshold to render the car at the proxy body matrix (below it's always the proxy mat)");
QV_FLAG_CATEGORY(netcode_use_proxy_body_visual_dist_low, "netcode");

DEFINE_int32(netcode_version, 2, "tester/beta-adjustable version for netcode code");
QV_FLAG_CATEGORY(netcode_version, "netcode");

DEFINE_bool(never_ending_sessions, false, "change all the SE into never ending timed sessions");
QV_FLAG_CATEGORY(never_ending_sessions, "gameplay");

DEFINE_bool(no_backend, false, "Disable backend");
QV_FLAG_CATEGORY(no_backend, "backend");

DEFINE_bool(no_dash, false, "disables gameface car dashboards");
QV_FLAG_CATEGORY(no_dash, "ui");

DEFINE_bool(no_hud, false, "disables gameface hud");
QV_FLAG_CATEGORY(no_hud, "ui");

DEFINE_bool(no_idle_camera_sequence, false, "Disable idle camera sequence");
QV_FLAG_CATEGORY(no_idle_camera_sequence, "gameplay");

DEFINE_bool(no_intro, false, "Disable intro scenes");
QV_FLAG_CATEGORY(no_intro, "startup");

DEFINE_string(override_videosettings_width_height_fullscreen, "", "Override resolution");
QV_FLAG_CATEGORY(override_videosettings_width_height_fullscreen, "rendering");

DEFINE_bool(physics_no_collision_skip, false,
            "3x as many collision checks, but potentially required for reliably smooth collisions");
QV_FLAG_CATEGORY(physics_no_collision_skip, "physics");

DEFINE_string(player_guid_prefix, "", "Player GUID prefix");
QV_FLAG_CATEGORY(player_guid_prefix, "backend");

DEFINE_bool(print_input_conflict, false, "print input conflict when input are changed");
QV_FLAG_CATEGORY(print_input_conflict, "input");

DEFINE_bool(print_race_cut_logic, false, "print on console the full logic");
QV_FLAG_CATEGORY(print_race_cut_logic, "dev");

DEFINE_int32(result_event, -1, "result of event");
QV_FLAG_CATEGORY(result_event, "dev");

DEFINE_int32(result_session, -1, "result of session");
QV_FLAG_CATEGORY(result_session, "dev");

DEFINE_bool(save_result, false, "save result to disk");
QV_FLAG_CATEGORY(save_result, "dev");

DEFINE_bool(shutdown_gameface, false, "gameface shutdown after first drive");
QV_FLAG_CATEGORY(shutdown_gameface, "ui");

DEFINE_bool(skip_cars_preload, false, "skip the preload for in order to reload the assets at runtime");
QV_FLAG_CATEGORY(skip_cars_preload, "loading");

DEFINE_string(startup_gamemode, "", "Startup gamemode");
QV_FLAG_CATEGORY(startup_gamemode, "startup");

DEFINE_bool(startup_last_season, false, "Startup last season");
QV_FLAG_CATEGORY(startup_last_season, "startup");

DEFINE_string(startup_season, "", "Startup season");
QV_FLAG_CATEGORY(startup_season, "startup");

DEFINE_bool(sync_cars_preload, false, "preload the car in sync to grab errors");
QV_FLAG_CATEGORY(sync_cars_preload, "loading");

DEFINE_bool(tessmark_ai_expert_mode, false,
            "uses the finetuned spline version. not advised without tessmark_ai_skill_min=83 or similar ");
QV_FLAG_CATEGORY(tessmark_ai_expert_mode, "ai");

DEFINE_int32(tessmark_ai_skill_max, 100,
             "highest AI skill in the tessmark #1 event (and anything in between scales accordingly)");
QV_FLAG_CATEGORY(tessmark_ai_skill_max, "ai");

DEFINE_int32(tessmark_ai_skill_min, 88,
             "lowest AI skill in the tessmark #1 event (and anything in between scales accordingly)");
QV_FLAG_CATEGORY(tessmark_ai_skill_min, "ai");

DEFINE_bool(testing_remote_traffic, false, "Enable remote traffic and disable client side one, testing");
QV_FLAG_CATEGORY(testing_remote_traffic, "netcode");

DEFINE_double(track_limit_safezone, 0.3, "general extra margin on track boundaries");
QV_FLAG_CATEGORY(track_limit_safezone, "gameplay");

DEFINE_double(track_limit_safezone_pre_control_point, 5.0, "more extreme version when gates override splines");
QV_FLAG_CATEGORY(track_limit_safezone_pre_control_point, "gameplay");

DEFINE_string(url, "", "Open URL with Zef protocol");
QV_FLAG_CATEGORY(url, "startup");

DEFINE_bool(use_dev_saving_mode, false, "use a bin -> json and json -> missing bin saving procedure");
QV_FLAG_CATEGORY(use_dev_saving_mode, "dev");

DEFINE_int32(virtual_ai_cars, -1,
             "spawns so many virtual AI cars (servers only atm). 0 enables vAI cars, but doesn't spawn them");
QV_FLAG_CATEGORY(virtual_ai_cars, "ai");

// "-direct" is one of the allowed launch switches; it is accepted and does nothing yet.
DEFINE_bool(direct, false, "Accepted from launch links; has no effect");
