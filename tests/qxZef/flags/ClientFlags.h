#pragma once
// Flags of the entry, client, UI and platform-core modules.

#include "support/FlagSpec.h"

#include <vector>

inline const std::vector<qv::test::FlagSpec> kClientFlags = {
    {"disable_lpp", "bool", "false", "qxZef/ZefMain.cpp", nullptr, "Disable LPP"},
    {"startup_scene", "string", "", "zoDuziviriVizere/PlatformClient.cpp", nullptr, "Startup scene"},
    {"quick_gamemode_swap", "bool", "true", "zoDuziviriVizere/PlatformClient.cpp", nullptr,
     "Enable fast game mode swap when track is unchanged."},
    {"ambrel", "bool", "false", "zoDuziviriVizere/ZefUi.cpp", nullptr, "menu with ambrel"},
    {"no_gi", "bool", "false", "zoDuziviriVizere/GameScenePresenter.cpp", "rendering", "Disable global illumination"},
    {"no_instances", "bool", "false", "zoDuziviriVizere/GameScenePresenter.cpp", "rendering",
     "Disable mesh instances"},
    {"physics_late_latching", "bool", "false", "zoDuziviriVizere/GameScenePresenter.cpp", nullptr,
     "Enables the late latching physicsState->camera position"},
    {"traffic_ground_snap", "bool", "true", "zoDuziviriVizere/GameScenePresenter.cpp", "traffic",
     "Visually snap kinematic traffic cars near the camera onto the collision geometry (height + tilt) via a "
     "ground raycast"},
    {"traffic_ground_snap_distance", "double", "10", "zoDuziviriVizere/GameScenePresenter.cpp", "traffic",
     "Max distance (m) from the camera at which the traffic ground snap is applied"},
    {"traffic_ground_snap_offset", "double", "-0.10000000000000001", "zoDuziviriVizere/GameScenePresenter.cpp",
     "traffic", "Vertical offset (m) of the car mesh above the raycast hit point (~ default mesh_up_offset)"},
    {"traffic_damage_min_kmh", "double", "25", "zoDuziviriVizere/GameScenePresenter.cpp", "traffic",
     "Wrecked (released) traffic cars start showing damage above this post-impact speed (km/h)"},
    {"traffic_damage_range_kmh", "double", "40", "zoDuziviriVizere/GameScenePresenter.cpp", "traffic",
     "Speed range (km/h) above the min over which the traffic damage value ramps 0..1"},
    {"use_old_steer_assist", "bool", "false", "zoDuziviriVizere/LayeredInputCarControlsProvider.cpp", nullptr,
     "Use deprecated steer assist function"},
    {"car_update_scheduler", "bool", "true", "zoDuziviriVizere/CarUpdateScheduler.cpp", nullptr,
     "Budgeted per-car graphics update scheduling (basics/animations/complete classes)"},
    {"car_update_complete_budget", "int32", "2", "zoDuziviriVizere/CarUpdateScheduler.cpp", nullptr,
     "Non focused cars receiving a complete graphics update per frame"},
    {"car_update_animations_budget", "int32", "3", "zoDuziviriVizere/CarUpdateScheduler.cpp", nullptr,
     "Non focused cars receiving an animations graphics update per frame"},
    {"car_update_complete_max_interval", "int32", "20", "zoDuziviriVizere/CarUpdateScheduler.cpp", nullptr,
     "Maximum frames a car can go without a complete graphics update"},

    {"disable_skidmarks", "bool", "false", "zoDuziviriVizere/CarPresenter.cpp", "rendering", "Disable skidmarks"},
    {"no_unique_car_batches", "bool", "false", "zoDuziviriVizere/CarRenderer.cpp", "rendering",
     "Disable car unique batches creation, meant to be used in editor when modifying materials applied to cars"},
    {"ui_force_resource_preloading", "bool", "false", "qvHTML/GameUi.cpp", nullptr,
     "force resource preloading also in dev builds"},
    {"minimumcores", "bool", "false", "qvPlatformCore/ApplicationInfo.cpp", nullptr,
     "Use only the minimum supported number of cores"},
    {"use_microsectors2", "bool", "true", "qvPlatformCore/GameCar.cpp", nullptr, "Enable alternative microsectors"},
    {"ai_player_car", "bool", "false", "qvPlatformCore/ZefCoreGame.cpp", nullptr,
     "Player car spawns with AI controller"},
    {"profile_id", "string", "", "qvPlatformCore/QxZefDriverManager.cpp", nullptr, "profile id"},
    {"steam_id", "string", "", "qvPlatformCore/PlatformCore.cpp", nullptr, "steam id"},
    {"ghostcar_enabled", "bool", "false", "qvPlatformCore/PlatformCore.cpp", nullptr, "enable ghost car"},
    {"special_events_show_hidden_dev_events", "bool", "false", "qvPlatformCore/OnlineServices.cpp", nullptr,
     "Can turn on hidden events that aren't meant for the public eye, but reside in the live system"},
};
