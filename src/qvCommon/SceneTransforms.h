#pragma once
// Conversions between TransformData messages (position, rotation as Euler angles in degrees,
// scale) and the runtime matrices, and the angle forms the decomposition produces.

#include "qvCommon/MathTypes.h"

#include "Math.pb.h"
#include "Scene.pb.h"

namespace qv {

// fromTransform of the message's parts; unset parts read as (0, 0, 0), so an unset scale
// gives zero axes (fill the defaults first where the transform is placed).
Matrix44 toMatrix44(const TransformData& transform);
Matrix44d toMatrix44d(const TransformData& transform);

// Decomposes the matrix into translation, rotation (degrees, in canonical form) and scale;
// all three parts are set. A matrix that cannot be decomposed (a zero axis) gives position
// and rotation (0, 0, 0) and scale (0, 0, 0). roundAngles: to the nearest 0.05 degree.
TransformData toTransformData(const Matrix44& m, bool roundAngles);
// Without rounding; also hands out the three parts.
TransformData toTransformData(const Matrix44& m, Vector3& position, Vector3& rotationDegrees, Vector3& scale);
// Computed in double precision; the message stores the values narrowed to float.
TransformData toTransformData(const Matrix44d& m, bool roundAngles);
TransformData toTransformData(const Matrix44d& m, Vector3d& position, Vector3d& rotationDegrees, Vector3d& scale);

// Brings every point of the zone outline into the world: point = world * point.
void transformZonePoints(const Matrix44& world, ZoneGeometricData& zone);

// The angle in [-180, 180], the sign of a kept for a whole turn.
float wrapDegrees(float a);
double wrapDegrees(double a);
// Of the two Euler triples of one rotation, the one whose x and z are nearer zero.
Vector3 canonicalEulerDegrees(const Vector3& v);
Vector3d canonicalEulerDegrees(const Vector3d& v);
// Each component to round(c * 10 * n) / (10 * n), halves away from zero.
Vector3 roundVector(const Vector3& v, int n);
Vector3d roundVector(const Vector3d& v, int n);

}  // namespace qv
