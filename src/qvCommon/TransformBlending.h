#pragma once
// Taking transforms apart and putting them together again: decomposition, blending,
// motion prediction from velocities, look-at builders, small sphere and cone tests, and an
// exact spring-damper step for smoothing camera motion. Pure functions, no error reports:
// degenerate input (zero-length axes, dt = 0, a vertical view) gives NaN or infinite values,
// which callers check with isValid where it matters.

#include "qvCommon/MathTypes.h"

namespace qv {

// translation = m[3].xyz; scale = the three axis lengths; rotation = quat_cast of the axes
// each divided by its length.
void decomposeTransform(const Matrix44& m, Vector3& translation, glm::quat& rotation, Vector3& scale);
// The axes taken as they are (no scale removed).
void decomposeRigid(const Matrix44& m, Vector3& translation, glm::quat& rotation);
// Each translation coordinate is narrowed to float and widened back; the rotation is
// computed in double.
void decomposeRigid(const Matrix44d& m, Vector3d& translation, glm::dquat& rotation);

// Translation and scale blended linearly, rotation by slerp along the shorter arc.
// t outside [0, 1] extrapolates; shear and reflection of the inputs are not kept.
Matrix44 interpolate(const Matrix44& a, const Matrix44& b, float t);

// m turned about its own position by angularVelocity (rad/s, world axes) over dt seconds.
Matrix44 integrateRotation(const Matrix44& m, const Vector3& angularVelocity, float dt);
// Position advanced by velocity (m/s) and orientation turned by angularVelocity (rad/s) over dt.
Matrix44 extrapolateTransform(const Matrix44& m, const Vector3& velocity, const Vector3& angularVelocity, float dt);
// b continued by the change from a to b: a and b are dt seconds apart, the result lies
// ahead seconds past b. Quaternions are extrapolated per component without renormalising,
// after taking a onto b's hemisphere.
Matrix44 extrapolateFromPair(const Matrix44& a, const Matrix44& b, float dt, float ahead);

// The rotation from a to b as axis times angle / dt (rad/s).
Vector3 angularVelocityBetween(const Matrix44& a, const Matrix44& b, float dt);
// (translation of b - translation of a) / dt.
Vector3 linearVelocityBetween(const Matrix44& a, const Matrix44& b, float dt);

// A world transform at eye whose forward (-Z) points at target, its up's y never negative.
// A target within 0.00001 of eye on every axis gives the identity (translation 0); a target
// straight above or below eye gives NaN axes.
Matrix44 lookAtTransform(const Vector3& eye, const Vector3& target);
// View matrices; a view straight down x or z is nudged by 0.001 in z to keep it defined.
Matrix44 lookAtSafe(const Vector3& eye, const Vector3& center, const Vector3& up);
Matrix44 lookAtSafeLH(const Vector3& eye, const Vector3& center, const Vector3& up);

// Whether a sphere and a cone of the given half-angle (degrees, clamped to [0, 89]) overlap.
// axis is a unit vector from the apex into the cone.
bool sphereIntersectsCone(const Vector3& center, float radius, const Vector3& apex, const Vector3& axis,
                          float angleDegrees);
// Spheres are (centre x, y, z, radius). The smallest sphere around both.
Vector4 mergeSpheres(const Vector4& a, const Vector4& b);
// Centre moved by m, radius scaled by the largest scale of m (0 when m has no usable w).
Vector4 transformSphere(const Vector4& sphere, const Matrix44& m);

// The angle (rad) as a fraction of a full turn in [0, 1].
float normalizeAngleToUnit(float angle);
// A unit direction from a polar angle (from straight down) and an azimuth, in degrees.
Vector3 directionFromAngles(float polarDegrees, float azimuthDegrees);

// Advances x and v by dt seconds along the exact solution of a damped spring towards goal.
// x and v are written only when one of the damping cases applies (not for NaN stiffness).
void springDamperExactRatio(float& x, float& v, float goal, float goalVelocity, float dampingRatio, float halflife,
                            float dt, float eps);
float halflifeToDamping(float halflife, float eps);
float dampingRatioToStiffness(float ratio, float damping);
// An approximation of e^-x for x >= 0.
float fastNegExp(float x);
// A polynomial approximation of atan(x).
float fastAtan(float x);
float square(float x);

}  // namespace qv
