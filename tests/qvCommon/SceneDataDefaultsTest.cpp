#include "qvCommon/SceneDataDefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qv {
namespace {

Vector3Data vec(float x, float y, float z) {
  Vector3Data v;
  v.set_x(x);
  v.set_y(y);
  v.set_z(z);
  return v;
}

void expectVec(const Vector3Data& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x(), x);
  EXPECT_FLOAT_EQ(v.y(), y);
  EXPECT_FLOAT_EQ(v.z(), z);
}

TEST(SceneDataDefaultsTest, TransformFillsOnlyWhatIsMissing) {
  TransformData empty;
  ensureTransformDefaults(&empty);
  expectVec(empty.position(), 0, 0, 0);
  expectVec(empty.rotation(), 0, 0, 0);
  expectVec(empty.scale(), 1, 1, 1);

  TransformData zeroScale;
  *zeroScale.mutable_scale() = vec(0, 0, 0);
  *zeroScale.mutable_position() = vec(0, 0, 0);
  ensureTransformDefaults(&zeroScale);
  expectVec(zeroScale.scale(), 1, 1, 1);

  TransformData kept;
  *kept.mutable_scale() = vec(0, 0, 1);
  *kept.mutable_rotation() = vec(4, 5, 6);
  ensureTransformDefaults(&kept);
  expectVec(kept.scale(), 0, 0, 1);
  expectVec(kept.rotation(), 4, 5, 6);

  resetTransform(&kept);
  expectVec(kept.rotation(), 0, 0, 0);
  expectVec(kept.scale(), 1, 1, 1);
}

TEST(SceneDataDefaultsTest, SplineNodesAndAnchors) {
  SplineActorData closed;
  closed.mutable_data()->set_is_closed(true);
  ensureSplineActorDefaults(&closed);
  ASSERT_EQ(closed.data().nodes_size(), 3);
  for (const SplineData::Node& node : closed.data().nodes()) {
    EXPECT_EQ(node.type(), SplineData::Linear);
    expectVec(node.transform().position(), 0, 0, 0);
    expectVec(node.next_anchor(), 0, 0, 0);
  }

  SplineData open;
  for (float x : {0.0f, 4.0f, 8.0f}) {
    SplineData::Node* node = open.add_nodes();
    node->set_type(SplineData::Constant);
    *node->mutable_transform()->mutable_position() = vec(x, 0, 0);
  }
  ensureSplineNodes(&open, 2);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);  // the last node takes its anchors from the node before it
    expectVec(open.nodes(i).previous_anchor(), -1, 0, 0);
    expectVec(open.nodes(i).next_anchor(), 1, 0, 0);
  }

  SplineData oneSided;
  SplineData::Node* node = oneSided.add_nodes();
  node->set_type(SplineData::Constant);
  *node->mutable_next_anchor() = vec(0, 0, 2);
  SplineData::Node* freeNode = oneSided.add_nodes();
  freeNode->set_type(SplineData::Free);
  *freeNode->mutable_previous_anchor() = vec(NAN, 0, 0);
  ensureSplineNodes(&oneSided, 2);
  expectVec(oneSided.nodes(0).previous_anchor(), 0, 0, -1);
  expectVec(oneSided.nodes(0).next_anchor(), 0, 0, 2);
  expectVec(oneSided.nodes(1).next_anchor(), 1, 0, 0);
  expectVec(oneSided.nodes(1).previous_anchor(), -1, 0, 0);
}

TEST(SceneDataDefaultsTest, SplineDebugOptions) {
  SplineActorData usable;
  usable.mutable_data()->add_nodes();
  usable.mutable_data()->add_nodes();
  SplineActorData::DebugOptions options;
  options.set_node_drawing_size(0.5f);
  options.set_segment_points_count(12);
  options.set_segment_thickness(2);
  *usable.mutable_debug_options() = options;
  ensureSplineActorDefaults(&usable);
  EXPECT_EQ(usable.debug_options().node_drawing_size(), 0.5f);
  EXPECT_EQ(usable.debug_options().segment_points_count(), 12u);

  SplineActorData fresh;
  ensureSplineActorDefaults(&fresh);
  EXPECT_EQ(fresh.debug_options().node_drawing_size(), 0.2f);
  EXPECT_EQ(fresh.debug_options().segment_points_count(), 10u);
  EXPECT_EQ(fresh.debug_options().segment_thickness(), 3u);
}

TEST(SceneDataDefaultsTest, InstanceSetIsPadded) {
  InstancedStaticMeshData mesh;
  for (int i = 0; i < 6; ++i) {
    mesh.mutable_instance_set()->add_positions(static_cast<float>(i));
  }
  for (int i = 0; i < 3; ++i) {
    mesh.mutable_instance_set()->add_rotations(7);
  }
  ensureInstancedStaticMeshDefaults(&mesh);
  const InstanceSetData& set = mesh.instance_set();
  EXPECT_EQ(std::vector<float>(set.rotations().begin(), set.rotations().end()), (std::vector<float>{7, 7, 7, 0, 0, 0}));
  EXPECT_EQ(std::vector<float>(set.scales().begin(), set.scales().end()), std::vector<float>(6, 1.0f));

  InstancedStaticMeshData partial;  // a partial last triple is left alone, never read past
  for (int i = 0; i < 4; ++i) {
    partial.mutable_instance_set()->add_positions(1);
    partial.mutable_instance_set()->add_scales(0);
  }
  ensureInstancedStaticMeshDefaults(&partial);
  EXPECT_EQ(std::vector<float>(partial.instance_set().scales().begin(), partial.instance_set().scales().end()),
            (std::vector<float>{1, 1, 1, 0}));

  InstancedStaticMeshData none;
  ensureInstancedStaticMeshDefaults(&none);
  EXPECT_EQ(none.instance_set().positions_size(), 3);
  EXPECT_EQ(none.instance_set().scales(2), 1.0f);
}

TEST(SceneDataDefaultsTest, Zones) {
  ZoneActorData fresh;
  ensureZoneActorDefaults(&fresh);
  ASSERT_EQ(fresh.data().geometrics_size(), 1);
  const ZoneGeometricData& shape = fresh.data().geometrics(0);
  ASSERT_EQ(shape.points_size(), 4);
  EXPECT_FLOAT_EQ(shape.renderheight(), 0.8f);
  expectVec(shape.points(2).position(), 1, 0, 5);
  expectVec(shape.points(2).scale(), 1, 1, 1);
  EXPECT_FLOAT_EQ(fresh.debug_options().node_drawing_size(), 0.05f);
  EXPECT_EQ(fresh.debug_options().segment_thickness(), 3u);

  ZoneActorData small;
  small.mutable_data()->add_geometrics()->add_points();
  ensureZoneActorDefaults(&small);
  EXPECT_EQ(small.data().geometrics_size(), 1);
  EXPECT_EQ(small.data().geometrics(0).points_size(), 1);

  ZoneGeometricData twoPoints;
  twoPoints.add_points();
  twoPoints.add_points();
  ensureZoneGeometryDefaults(&twoPoints);
  EXPECT_EQ(twoPoints.points_size(), 6);

  ZoneSoundData sound;
  sound.set_event("kept");
  ensureZoneSoundDefaults(&sound);
  EXPECT_EQ(sound.event(), "kept");
  EXPECT_TRUE(sound.usefading());
  EXPECT_FLOAT_EQ(sound.scale().x(), 0.7f);
  ASSERT_EQ(sound.zone().points_size(), 4);
  expectVec(sound.zone().points(3).position(), -10, 0, -10);
  EXPECT_EQ(sound.debug_options().segment_thickness(), 6u);
}

TEST(SceneDataDefaultsTest, ScalarRecords) {
  IrradianceVolumeActorData volume;
  volume.set_elevation0(3);
  ensureIrradianceVolumeDefaults(&volume);
  EXPECT_FLOAT_EQ(volume.groundinterval(), 12.5f);
  EXPECT_FLOAT_EQ(volume.elevation0(), 1.5f);
  IrradianceVolumeActorData nan;
  nan.set_groundinterval(NAN);
  ensureIrradianceVolumeDefaults(&nan);
  EXPECT_TRUE(std::isnan(nan.groundinterval()));

  SplineFollowerActorData follower;
  ensureSplineFollowerDefaults(&follower);
  EXPECT_FLOAT_EQ(follower.speed_ms(), 10.0f);

  ReflectionProbeSetting probe;
  probe.mutable_shadingsettings()->set_importance(-1);
  probe.mutable_renderingsettings()->set_resolution(16);
  ensureReflectionProbeDefaults(&probe);
  EXPECT_FLOAT_EQ(probe.shadingsettings().importance(), 1.0f);
  EXPECT_EQ(probe.renderingsettings().resolution(), 16);
  resetReflectionProbe(&probe);
  EXPECT_EQ(probe.renderingsettings().resolution(), 512);
  EXPECT_EQ(probe.renderingsettings().facesperframe(), 6);

  CarActorData car;
  ensureCarActorDefaults(&car);
  expectVec(car.base_meshes().plate_rear().attachment_transform().scale(), 1, 1, 1);
  EXPECT_FALSE(car.base_meshes().has_driver());
}

TEST(SceneDataDefaultsTest, TablesGetOneLine) {
  CustomTableData custom;
  custom.add_columns()->mutable_value()->set_int_32(5);
  custom.add_columns();
  ensureCustomTableDefaults(&custom);
  ASSERT_EQ(custom.lines_size(), 1);
  ASSERT_EQ(custom.lines(0).values_size(), 2);
  EXPECT_EQ(custom.lines(0).values(0).int_32(), 5);
  ensureCustomTableDefaults(&custom);
  EXPECT_EQ(custom.lines_size(), 1);

  PresetTableData preset;
  preset.mutable_header()->mutable_brand_data();
  ensurePresetTableDefaults(&preset);
  ASSERT_EQ(preset.lines_size(), 1);
  EXPECT_TRUE(preset.lines(0).has_brand_data());
}

}  // namespace
}  // namespace qv
