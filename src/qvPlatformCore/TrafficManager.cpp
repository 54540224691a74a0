// The AI road traffic's tuning flags, all filed under "traffic".

#include "qvPlatformCore/TrafficManager.h"

#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>

DEFINE_bool(traffic_use_render_connections, false,
            "Use Render connections, instead of Ai ones, when traversing intersections");
QV_FLAG_CATEGORY(traffic_use_render_connections, "traffic");

DEFINE_bool(traffic_right_of_way, true,
            "Use the geometric right-of-way heuristic at crossings (off = the encroaching car always yields, "
            "original behaviour)");
QV_FLAG_CATEGORY(traffic_right_of_way, "traffic");

DEFINE_bool(traffic_debug_log, false,
            "Periodically dump per-car traffic state and right-of-way yields to the traffic log");
QV_FLAG_CATEGORY(traffic_debug_log, "traffic");

DEFINE_double(traffic_debug_log_interval, 1.0, "Seconds between traffic debug log dumps");
QV_FLAG_CATEGORY(traffic_debug_log_interval, "traffic");

DEFINE_double(traffic_indicator_hold_s, 2.0, "");
QV_FLAG_CATEGORY(traffic_indicator_hold_s, "traffic");

DEFINE_double(traffic_taillight_min, 0.1, "");
QV_FLAG_CATEGORY(traffic_taillight_min, "traffic");

DEFINE_double(traffic_night_start_hour, 19.0, "");
QV_FLAG_CATEGORY(traffic_night_start_hour, "traffic");

DEFINE_double(traffic_night_end_hour, 7.0, "");
QV_FLAG_CATEGORY(traffic_night_end_hour, "traffic");

DEFINE_double(traffic_meters_per_car, 50.0,
              "Desired metres of drivable lane per traffic car; the live car cap scales with local lane-length so "
              "small/isolated roads aren't packed with the full max_cars");
QV_FLAG_CATEGORY(traffic_meters_per_car, "traffic");

DEFINE_int32(traffic_min_local_cars, 0, "Lower bound for the locally-scaled traffic car cap");
QV_FLAG_CATEGORY(traffic_min_local_cars, "traffic");

DEFINE_bool(traffic_center_on_camera, true,
            "Center traffic spawn/despawn/cap on the free camera (true, good for showcasing) instead of the player "
            "car (false, replication-consistent)");
QV_FLAG_CATEGORY(traffic_center_on_camera, "traffic");

DEFINE_double(traffic_vertical_separation, 4.0,
              "Max vertical (Y) gap in metres for two cars to interact; separates tunnels/overpasses from the road "
              "above/below");
QV_FLAG_CATEGORY(traffic_vertical_separation, "traffic");

DEFINE_bool(traffic_lane_changes, true,
            "Allow traffic cars to change lane on same-direction multi-lane roads (overtake left, keep right)");
QV_FLAG_CATEGORY(traffic_lane_changes, "traffic");

DEFINE_double(traffic_trajectory_horizon_m, 70.0,
              "How far ahead (metres) a traffic car builds its trajectory; needed for early indicators and "
              "lane-change planning");
QV_FLAG_CATEGORY(traffic_trajectory_horizon_m, "traffic");

DEFINE_double(traffic_lane_change_duration_s, 3.0, "Nominal duration of a lane-change blend, scaled by speed");
QV_FLAG_CATEGORY(traffic_lane_change_duration_s, "traffic");

DEFINE_double(traffic_lane_change_cooldown_s, 8.0, "Minimum seconds between two lane changes of the same car");
QV_FLAG_CATEGORY(traffic_lane_change_cooldown_s, "traffic");

DEFINE_double(traffic_lane_change_min_advantage_kmh, 8.0,
              "Overtake only if our desired speed exceeds the lead car's speed by this margin");
QV_FLAG_CATEGORY(traffic_lane_change_min_advantage_kmh, "traffic");

DEFINE_double(traffic_lane_clear_lateral_m, 2.5,
              "A lane is blocked if any car is within this lateral distance of the target path");
QV_FLAG_CATEGORY(traffic_lane_clear_lateral_m, "traffic");

DEFINE_double(traffic_lane_change_no_intersection_m, 20.0,
              "Extra clearance (metres) past the blend end that must be intersection-free for a lane change");
QV_FLAG_CATEGORY(traffic_lane_change_no_intersection_m, "traffic");

DEFINE_double(traffic_test_speed_spread, 0.0,
              "TEST ONLY: widen the per-car random speed spread to +/- this fraction (e.g. 0.3 = 70%..130%) to force "
              "the speed differences that trigger lane changes; 0 = off");
QV_FLAG_CATEGORY(traffic_test_speed_spread, "traffic");

DEFINE_double(traffic_awareness_headway_s, 1.5,
              "Seconds of forward awareness: trajectory points are registered up to speed * headway ahead, so fast "
              "cars detect conflicts early enough to stop");
QV_FLAG_CATEGORY(traffic_awareness_headway_s, "traffic");

DEFINE_double(traffic_follow_decel, 6.5,
              "Comfort deceleration (m/s^2) used to compute the speed allowed by the distance to a conflict; must "
              "stay below max_acceleration / 3.6");
QV_FLAG_CATEGORY(traffic_follow_decel, "traffic");
