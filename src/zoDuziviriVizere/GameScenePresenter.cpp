// The scene presenter: turns the loaded scene into renderer resources and keeps them current.
#include "zoDuziviriVizere/GameScenePresenter.h"

#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>

DEFINE_bool(no_gi, false, "Disable global illumination");
QV_FLAG_CATEGORY(no_gi, "rendering");
DEFINE_bool(no_instances, false, "Disable mesh instances");
QV_FLAG_CATEGORY(no_instances, "rendering");
DEFINE_bool(physics_late_latching, false, "Enables the late latching physicsState->camera position");
DEFINE_bool(traffic_ground_snap, true,
            "Visually snap kinematic traffic cars near the camera onto the collision geometry (height + tilt) via "
            "a ground raycast");
QV_FLAG_CATEGORY(traffic_ground_snap, "traffic");
DEFINE_double(traffic_ground_snap_distance, 10.0,
              "Max distance (m) from the camera at which the traffic ground snap is applied");
QV_FLAG_CATEGORY(traffic_ground_snap_distance, "traffic");
DEFINE_double(traffic_ground_snap_offset, -0.1,
              "Vertical offset (m) of the car mesh above the raycast hit point (~ default mesh_up_offset)");
QV_FLAG_CATEGORY(traffic_ground_snap_offset, "traffic");
DEFINE_double(traffic_damage_min_kmh, 25.0,
              "Wrecked (released) traffic cars start showing damage above this post-impact speed (km/h)");
QV_FLAG_CATEGORY(traffic_damage_min_kmh, "traffic");
DEFINE_double(traffic_damage_range_kmh, 40.0,
              "Speed range (km/h) above the min over which the traffic damage value ramps 0..1");
QV_FLAG_CATEGORY(traffic_damage_range_kmh, "traffic");

namespace qv {

const std::string kDashSettingsRecordName = "dash_settings";

namespace zonenames {
const NameId Intensity = "Intensity";
}  // namespace zonenames

}  // namespace qv
