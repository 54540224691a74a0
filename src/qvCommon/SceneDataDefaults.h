#pragma once
// Completes scene and content records after they are read or created: each function creates
// the sub-messages it needs and fills only what is missing or out of range.

#include "CustomTable.pb.h"
#include "Math.pb.h"
#include "Scene.pb.h"

namespace qv {

void ensureTransformDefaults(TransformData* transform);
void resetTransform(TransformData* transform);
void ensureCarActorDefaults(CarActorData* car);
void ensureCustomTableDefaults(CustomTableData* table);
void ensureInstancedStaticMeshDefaults(InstancedStaticMeshData* mesh);
void ensureIrradianceVolumeDefaults(IrradianceVolumeActorData* volume);
void ensurePresetTableDefaults(PresetTableData* table);
void ensureReflectionProbeDefaults(ReflectionProbeSetting* probe);
void resetReflectionProbe(ReflectionProbeSetting* probe);
void ensureSplineActorDefaults(SplineActorData* spline);
void ensureSplineNodes(SplineData* spline, int minimumNodes);
void ensureSplineFollowerDefaults(SplineFollowerActorData* follower);
void ensureZoneActorDefaults(ZoneActorData* zone);
void ensureZoneGeometryDefaults(ZoneGeometricData* shape);
void ensureZoneSoundDefaults(ZoneSoundData* sound);

}  // namespace qv
