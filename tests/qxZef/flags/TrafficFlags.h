#pragma once
// The flags of the road traffic, the vehicle analysis mode and the mode-selection and
// multiplayer UI commands.

#include "support/FlagSpec.h"

#include <vector>

inline const std::vector<qv::test::FlagSpec> kTrafficFlags = {
    // Road traffic tuning, all filed under "traffic".
    {"traffic_use_render_connections", "bool", "false", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Use Render connections, instead of Ai ones, when traversing intersections"},
    {"traffic_right_of_way", "bool", "true", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Use the geometric right-of-way heuristic at crossings (off = the encroaching car always yields, original "
     "behaviour)"},
    {"traffic_debug_log", "bool", "false", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Periodically dump per-car traffic state and right-of-way yields to the traffic log"},
    {"traffic_debug_log_interval", "double", "1", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Seconds between traffic debug log dumps"},
    {"traffic_indicator_hold_s", "double", "2", "qvPlatformCore/TrafficManager.cpp", "traffic", ""},
    {"traffic_taillight_min", "double", "0.10000000000000001", "qvPlatformCore/TrafficManager.cpp", "traffic", ""},
    {"traffic_night_start_hour", "double", "19", "qvPlatformCore/TrafficManager.cpp", "traffic", ""},
    {"traffic_night_end_hour", "double", "7", "qvPlatformCore/TrafficManager.cpp", "traffic", ""},
    {"traffic_meters_per_car", "double", "50", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Desired metres of drivable lane per traffic car; the live car cap scales with local lane-length so "
     "small/isolated roads aren't packed with the full max_cars"},
    {"traffic_min_local_cars", "int32", "0", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Lower bound for the locally-scaled traffic car cap"},
    {"traffic_center_on_camera", "bool", "true", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Center traffic spawn/despawn/cap on the free camera (true, good for showcasing) instead of the player car "
     "(false, replication-consistent)"},
    {"traffic_vertical_separation", "double", "4", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Max vertical (Y) gap in metres for two cars to interact; separates tunnels/overpasses from the road "
     "above/below"},
    {"traffic_lane_changes", "bool", "true", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Allow traffic cars to change lane on same-direction multi-lane roads (overtake left, keep right)"},
    {"traffic_trajectory_horizon_m", "double", "70", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "How far ahead (metres) a traffic car builds its trajectory; needed for early indicators and lane-change "
     "planning"},
    {"traffic_lane_change_duration_s", "double", "3", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Nominal duration of a lane-change blend, scaled by speed"},
    {"traffic_lane_change_cooldown_s", "double", "8", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Minimum seconds between two lane changes of the same car"},
    {"traffic_lane_change_min_advantage_kmh", "double", "8", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Overtake only if our desired speed exceeds the lead car's speed by this margin"},
    {"traffic_lane_clear_lateral_m", "double", "2.5", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "A lane is blocked if any car is within this lateral distance of the target path"},
    {"traffic_lane_change_no_intersection_m", "double", "20", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Extra clearance (metres) past the blend end that must be intersection-free for a lane change"},
    {"traffic_test_speed_spread", "double", "0", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "TEST ONLY: widen the per-car random speed spread to +/- this fraction (e.g. 0.3 = 70%..130%) to force the "
     "speed differences that trigger lane changes; 0 = off"},
    {"traffic_awareness_headway_s", "double", "1.5", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Seconds of forward awareness: trajectory points are registered up to speed * headway ahead, so fast cars "
     "detect conflicts early enough to stop"},
    {"traffic_follow_decel", "double", "6.5", "qvPlatformCore/TrafficManager.cpp", "traffic",
     "Comfort deceleration (m/s^2) used to compute the speed allowed by the distance to a conflict; must stay "
     "below max_acceleration / 3.6"},
    {"traffic", "bool", "false", "qvPlatformCore/gamemodes/FreeRoamRemote.cpp", "traffic",
     "Enable traffic in Cruise mode"},
    // Vehicle analysis and mode selection; no category.
    {"analysis_mode_wait_for_devui", "bool", "false", "qvPlatformCore/gamemodes/VehicleAnalysisModeClient.cpp", nullptr,
     "VehicleAnalysisMode will only start when the DEVUI is there"},
    {"analysis_mode_parallel_cars", "int32", "1", "qvPlatformCore/gamemodes/VehicleAnalysisModeClient.cpp", nullptr,
     "VehicleAnalysisMode will spawn and keep that many cars in parallel"},
    {"analysis_mode_cars", "string", "", "qvPlatformCore/gamemodes/VehicleAnalysisModeRemote.cpp", nullptr,
     "VehicleAnalysisMode only runs this car"},
    {"analysis_mode_carstage", "string", "", "qvPlatformCore/gamemodes/VehicleAnalysisModeRemote.cpp", nullptr,
     "TestStage of those cars, inactive if analysis_mode_cars is set"},
    {"analysis_mode_skip_cars", "string", "", "qvPlatformCore/gamemodes/VehicleAnalysisModeRemote.cpp", nullptr,
     "VehicleAnalysisMode will skip those cars"},
    {"analysis_mode_only_is_release", "bool", "true", "qvPlatformCore/gamemodes/VehicleAnalysisModeRemote.cpp", nullptr,
     "VehicleAnalysisMode only runs cars with is_release"},
    {"analysis_mode_only_is_ai_drivable", "bool", "false", "qvPlatformCore/gamemodes/VehicleAnalysisModeRemote.cpp",
     nullptr, "VehicleAnalysisMode only runs cars with ai_drivable"},
    {"analysis_mode_only_missing_cars", "bool", "false", "qvPlatformCore/gamemodes/VehicleAnalysisModeRemote.cpp",
     nullptr, "VehicleAnalysisMode only runs cars where something is missing"},
    {"opponent_count", "int32", "-1", "qvPlatformCore/GameModeSelectionClientCommunication.cpp", nullptr,
     "overriding the UI to spawn as many AI opponents"},
    // The multiplayer game server, a setting rather than a built-in address.
    {"multiplayer_server_address", "string", "127.0.0.1", "qvPlatformCore/GameModeCommunication.cpp", nullptr,
     "IPv4 address of the game server that a multiplayer request connects to"},
};
