#include "qvCommon/SceneDataDefaults.h"

#include <cmath>

namespace qv {

namespace {

struct Vec {
  float x = 0, y = 0, z = 0;
};

void assign(Vector3Data* v, float x, float y, float z) {
  v->set_x(x);
  v->set_y(y);
  v->set_z(z);
}

void assign(Vector3Data* v, const Vec& value) { assign(v, value.x, value.y, value.z); }

Vec read(const Vector3Data& v) { return {v.x(), v.y(), v.z()}; }

bool isZero(const Vector3Data& v) { return v.x() == 0 && v.y() == 0 && v.z() == 0; }

bool isZeroOrInvalid(const Vector3Data& v) {
  return isZero(v) || std::isnan(v.x()) || std::isnan(v.y()) || std::isnan(v.z());
}

void appendResetPoint(ZoneGeometricData* shape, float x, float y, float z) {
  TransformData* point = shape->add_points();
  resetTransform(point);
  assign(point->mutable_position(), x, y, z);
}

void applyRenderingDefaults(ReflectionProbeRenderingSetting* rendering) {
  rendering->set_resolution(512);
  assign(rendering->mutable_offset(), 0, 0, 0);
  rendering->set_facesperframe(6);
}

// Anchors of a Constant node: a quarter of the way towards its neighbour, or unit vectors
// opposite to the one anchor that is set.
void fillConstantAnchors(SplineData* spline, int i) {
  SplineData::Node* node = spline->mutable_nodes(i);
  const bool prevUnset = !node->has_previous_anchor() || isZeroOrInvalid(node->previous_anchor());
  const bool nextUnset = !node->has_next_anchor() || isZeroOrInvalid(node->next_anchor());
  const int n = spline->nodes_size();
  const auto position = [&](int k) { return read(spline->nodes(k).transform().position()); };
  if (prevUnset && nextUnset) {
    const bool hasFollowing = spline->is_closed() || i + 1 < n || i == 0;
    const Vec p = position(i);
    const Vec q = hasFollowing ? position((i + 1) % n) : position(i - 1);
    const Vec d{q.x - p.x, q.y - p.y, q.z - p.z};
    const float towards = 0.25f;
    const Vec near{d.x * towards, d.y * towards, d.z * towards};
    const Vec away{-near.x, -near.y, -near.z};
    assign(hasFollowing ? node->mutable_next_anchor() : node->mutable_previous_anchor(), near);
    assign(hasFollowing ? node->mutable_previous_anchor() : node->mutable_next_anchor(), away);
  } else if (prevUnset != nextUnset) {
    const Vec set = read(prevUnset ? node->next_anchor() : node->previous_anchor());
    const float length = std::sqrt(set.x * set.x + set.y * set.y + set.z * set.z);
    assign(prevUnset ? node->mutable_previous_anchor() : node->mutable_next_anchor(),
           Vec{-set.x / length, -set.y / length, -set.z / length});
  }
}

}  // namespace

void ensureTransformDefaults(TransformData* transform) {
  if (!transform->has_position()) {
    assign(transform->mutable_position(), 0, 0, 0);
  }
  if (!transform->has_rotation()) {
    assign(transform->mutable_rotation(), 0, 0, 0);
  }
  if (!transform->has_scale() || isZero(transform->scale())) {
    assign(transform->mutable_scale(), 1, 1, 1);
  }
}

void resetTransform(TransformData* transform) {
  assign(transform->mutable_position(), 0, 0, 0);
  assign(transform->mutable_rotation(), 0, 0, 0);
  assign(transform->mutable_scale(), 1, 1, 1);
}

void ensureCarActorDefaults(CarActorData* car) {
  using Meshes = CarActorData::BaseMeshes;
  Meshes* meshes = car->mutable_base_meshes();
  using Accessor = Meshes::BaseMesh* (Meshes::*)();
  static constexpr Accessor kAttached[] = {
      &Meshes::mutable_tyre_fl,      &Meshes::mutable_tyre_fr,       &Meshes::mutable_tyre_rl,
      &Meshes::mutable_tyre_rr,      &Meshes::mutable_rim_fl,        &Meshes::mutable_rim_fr,
      &Meshes::mutable_rim_rl,       &Meshes::mutable_rim_rr,        &Meshes::mutable_rim_fl_blur,
      &Meshes::mutable_rim_fr_blur,  &Meshes::mutable_rim_rl_blur,   &Meshes::mutable_rim_rr_blur,
      &Meshes::mutable_interior,     &Meshes::mutable_steering_wheel, &Meshes::mutable_seatbelt_on,
      &Meshes::mutable_seatbelt_off, &Meshes::mutable_harness_on,    &Meshes::mutable_harness_off,
      &Meshes::mutable_safety_net_on, &Meshes::mutable_safety_net_off, &Meshes::mutable_plate_front,
      &Meshes::mutable_plate_rear};
  for (Accessor accessor : kAttached) {
    ensureTransformDefaults((meshes->*accessor)()->mutable_attachment_transform());
  }
}

void ensureCustomTableDefaults(CustomTableData* table) {
  if (table->lines_size() > 0) {
    return;
  }
  CustomTableData::Line* line = table->add_lines();
  for (const CustomTableData::Column& column : table->columns()) {
    *line->add_values() = column.value();
  }
}

void ensurePresetTableDefaults(PresetTableData* table) {
  if (table->lines_size() == 0) {
    *table->add_lines() = table->header();
  }
}

void ensureInstancedStaticMeshDefaults(InstancedStaticMeshData* mesh) {
  InstanceSetData* set = mesh->mutable_instance_set();
  if (set->positions_size() == 0) {
    for (int i = 0; i < 3; ++i) {
      set->add_positions(0);
      set->add_rotations(0);
      set->add_scales(1);
    }
  }
  const int count = set->positions_size();
  set->mutable_rotations()->Resize(count, 0.0f);
  set->mutable_scales()->Resize(count, 1.0f);
  // Only whole triples are read; a partial last one is left as it is.
  for (int i = 0; i + 2 < count; i += 3) {
    if (set->scales(i) == 0 && set->scales(i + 1) == 0 && set->scales(i + 2) == 0) {
      set->set_scales(i, 1);
      set->set_scales(i + 1, 1);
      set->set_scales(i + 2, 1);
    }
  }
}

void ensureIrradianceVolumeDefaults(IrradianceVolumeActorData* volume) {
  if (volume->groundinterval() <= 0) {
    volume->set_groundinterval(12.5f);
    volume->set_elevation0(1.5f);
    volume->set_elevation1(6.0f);
    volume->set_elevation2(16.0f);
  }
}

void ensureReflectionProbeDefaults(ReflectionProbeSetting* probe) {
  ReflectionProbeShadingSetting* shading = probe->mutable_shadingsettings();
  if (shading->importance() < 0) {
    shading->set_importance(1.0f);
  }
  ReflectionProbeRenderingSetting* rendering = probe->mutable_renderingsettings();
  if (rendering->resolution() < 16) {
    applyRenderingDefaults(rendering);
  }
}

void resetReflectionProbe(ReflectionProbeSetting* probe) {
  probe->mutable_shadingsettings()->set_importance(1.0f);
  applyRenderingDefaults(probe->mutable_renderingsettings());
}

void ensureSplineActorDefaults(SplineActorData* spline) {
  SplineData* data = spline->mutable_data();
  ensureSplineNodes(data, data->is_closed() ? 3 : 2);
  // debug_options is created only when a value is written.
  const SplineActorData::DebugOptions& debug = spline->debug_options();
  if (debug.node_drawing_size() <= 0.2f) {
    spline->mutable_debug_options()->set_node_drawing_size(0.2f);
  }
  if (debug.segment_points_count() < 10) {
    spline->mutable_debug_options()->set_segment_points_count(10);
  }
  if (debug.segment_thickness() == 0) {
    spline->mutable_debug_options()->set_segment_thickness(3);
  }
}

void ensureSplineNodes(SplineData* spline, int minimumNodes) {
  while (spline->nodes_size() < minimumNodes) {
    ensureTransformDefaults(spline->add_nodes()->mutable_transform());
  }
  for (int i = 0; i < spline->nodes_size(); ++i) {
    SplineData::Node* node = spline->mutable_nodes(i);
    switch (node->type()) {
      case SplineData::Linear:
        assign(node->mutable_previous_anchor(), 0, 0, 0);
        assign(node->mutable_next_anchor(), 0, 0, 0);
        break;
      case SplineData::Constant:
        fillConstantAnchors(spline, i);
        break;
      case SplineData::Free:
        if (!node->has_next_anchor() || isZeroOrInvalid(node->next_anchor())) {
          assign(node->mutable_next_anchor(), 1, 0, 0);
        }
        if (!node->has_previous_anchor() || isZeroOrInvalid(node->previous_anchor())) {
          assign(node->mutable_previous_anchor(), -1, 0, 0);
        }
        break;
      default:
        break;
    }
  }
}

void ensureSplineFollowerDefaults(SplineFollowerActorData* follower) {
  if (follower->speed_ms() <= 0) {
    follower->set_speed_ms(10.0f);
  }
}

void ensureZoneActorDefaults(ZoneActorData* zone) {
  if (!zone->has_data() || zone->data().geometrics_size() == 0) {
    ensureZoneGeometryDefaults(zone->mutable_data()->add_geometrics());
  }
  ZoneActorData::DebugOptions* debug = zone->mutable_debug_options();
  if (debug->node_drawing_size() <= 0) {
    debug->set_node_drawing_size(0.05f);
  }
  if (debug->segment_thickness() == 0) {
    debug->set_segment_thickness(3);
  }
}

void ensureZoneGeometryDefaults(ZoneGeometricData* shape) {
  if (shape->points_size() >= 3) {
    return;
  }
  shape->set_renderheight(0.8f);
  appendResetPoint(shape, 0, 0, 0);
  appendResetPoint(shape, 0, 0, 5);
  appendResetPoint(shape, 1, 0, 5);
  appendResetPoint(shape, 1, 0, 0);
}

void ensureZoneSoundDefaults(ZoneSoundData* sound) {
  ZoneGeometricData* zone = sound->mutable_zone();
  if (zone->points_size() < 3) {
    sound->set_onlyfocusedcar(false);
    sound->set_speedupdate(false);
    sound->set_usefading(true);
    sound->set_zonetype(ZoneSoundType_Ambient);
    sound->set_areatype(ZoneSoundAreaType_Sphere);
    sound->set_radius(10.0f);
    sound->mutable_scale()->set_x(0.7f);
    sound->mutable_scale()->set_y(0.7f);
    sound->set_maxvolume(1.0f);
    zone->set_renderheight(3.0f);
    Vector4Data* color = zone->mutable_color();
    color->set_x(1);
    color->set_y(1);
    color->set_z(0);
    color->set_w(1);
    appendResetPoint(zone, -10, 0, 10);
    appendResetPoint(zone, 10, 0, 10);
    appendResetPoint(zone, 10, 0, -10);
    appendResetPoint(zone, -10, 0, -10);
  }
  ZoneSoundData::DebugOptions* debug = sound->mutable_debug_options();
  if (debug->node_drawing_size() <= 0) {
    debug->set_node_drawing_size(0.05f);
  }
  if (debug->segment_thickness() == 0) {
    debug->set_segment_thickness(6);
  }
}

}  // namespace qv
