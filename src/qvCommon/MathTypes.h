#pragma once
// The system's vector and matrix types (glm's) and the helpers on them: axis accessors,
// transforms from position, rotation in degrees and scale, Euler angles, point transforms,
// validity tests, sRGB conversion, conversions to and from the math messages, and Speed.
//
// Conventions: a matrix stores X axis, Y axis, Z axis and translation as its four column
// vectors (m[0]..m[3]); a point p transforms as M * (p, 1); right-handed with +Y up and an
// object's forward along its -Z axis. Angles are radians unless a name says degrees.

#include "Math.pb.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace qv {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector3d = glm::dvec3;
using Matrix44 = glm::mat4;
using Matrix44d = glm::dmat4;

// Degrees to radians as the stored content expects it: 0.017453, slightly less than pi/180.
inline constexpr float kDegreesToRadians = 0.017453f;
// The same float constant widened, for the double-precision transforms.
inline constexpr double kDegreesToRadiansD = static_cast<double>(kDegreesToRadians);

// Accessors

Vector3 getTranslation(const Matrix44& m);
Vector3d getTranslation(const Matrix44d& m);
// Keeps m[3].w.
void setTranslation(Matrix44& m, const Vector3& v);
void setTranslation(Matrix44d& m, const Vector3d& v);

Vector3 getAxisX(const Matrix44& m);
Vector3d getAxisX(const Matrix44d& m);
Vector3 getAxisY(const Matrix44& m);
Vector3d getAxisY(const Matrix44d& m);
Vector3 getAxisZ(const Matrix44& m);
Vector3d getAxisZ(const Matrix44d& m);
// Sign bits flipped, so a 0 comes back as -0.
Vector3 getNegatedAxisY(const Matrix44& m);
Vector3d getNegatedAxisY(const Matrix44d& m);
Vector3 getNegatedAxisZ(const Matrix44& m);
Vector3d getNegatedAxisZ(const Matrix44d& m);

// The setters overwrite x, y, z of the stored axis and keep its w.
void setAxisX(Matrix44& m, const Vector3& v);
void setAxisX(Matrix44d& m, const Vector3d& v);
void setAxisY(Matrix44& m, const Vector3& v);
void setAxisY(Matrix44d& m, const Vector3d& v);
void setAxisZ(Matrix44& m, const Vector3& v);
void setAxisZ(Matrix44d& m, const Vector3d& v);
void setNegatedAxisX(Matrix44& m, const Vector3& v);
void setNegatedAxisX(Matrix44d& m, const Vector3d& v);
void setNegatedAxisY(Matrix44& m, const Vector3& v);
void setNegatedAxisY(Matrix44d& m, const Vector3d& v);
void setNegatedAxisZ(Matrix44& m, const Vector3& v);
void setNegatedAxisZ(Matrix44d& m, const Vector3d& v);

// X = normalize(forward x up), Y = up as given, Z = -forward; translation and w kept.
// forward parallel to up gives a NaN X axis: check with isValid where it matters.
void setOrientation(Matrix44& m, const Vector3& forward, const Vector3& up);
void setOrientation(Matrix44d& m, const Vector3d& forward, const Vector3d& up);

// Rescales each axis to the given length, keeping its direction (a zero axis becomes NaN).
void setScale(Matrix44& m, const Vector3& scale);

// Construction

// T(position) * Rz * Ry * Rx * S(scale); rotation in degrees about X, then Y, then Z.
Matrix44 fromTransform(const Vector3& position, const Vector3& rotationDegrees, const Vector3& scale);
Matrix44d fromTransform(const Vector3d& position, const Vector3d& rotationDegrees, const Vector3d& scale);

// T(position) * Ry(-angles.x) * Rx(-angles.y) * Rz(angles.z), radians.
Matrix44 fromEulerAngles(const Vector3& angles, const Vector3& position);
// Clamps each angle to [-pi, pi] and zeroes NaN ones, writing the corrected angles back to
// the caller's vector, then builds as fromEulerAngles: never a matrix from a non-finite angle.
Matrix44 fromEulerAnglesClamped(Vector3& angles, const Vector3& position);

// rotation holds three rows of four floats (the fourth column is not read). The result keeps
// the row-major rotation's layout and has w = 0 in all four stored vectors.
Matrix44 fromRowMajorRotation(const Vector3& translation, const float (&rotation)[3][4]);

// The inverse of fromEulerAngles for a pure rotation with angles in (-pi, pi) and the second
// angle in (-pi/2, pi/2).
Vector3 toEulerAngles(const Matrix44& m);
Vector3d toEulerAngles(const Matrix44d& m);
// The two (x, y, z) angle sets of a rotation Rz * Ry * Rx; false (both sets equal) in gimbal lock.
bool toEulerAnglesBothSolutions(const Matrix44& m, Vector3& first, Vector3& second);
// (attitude, heading, bank) through a quaternion of the unnormalised 3x3 block.
Vector3 toAttitudeHeadingBank(const Matrix44& m);

// Transforming

Vector3 transformPoint(const Vector3& p, const Matrix44& m);
Vector3d transformPoint(const Vector3d& p, const Matrix44d& m);
Vector3 transformDirection(const Vector3& d, const Matrix44& m);
Vector3d transformDirection(const Vector3d& d, const Matrix44d& m);
// Divides by the homogeneous w; throws std::runtime_error when that w is exactly 0.
Vector3 transformHomogeneous(const Vector3& p, const Matrix44& m);
Vector3d transformHomogeneous(const Vector3d& p, const Matrix44d& m);
// False, with out untouched, unless the homogeneous w is positive (a point behind a projection).
bool tryTransformHomogeneous(const Vector3& p, const Matrix44& m, Vector3& out);

// Predicates: exact comparisons, so a NaN fails every equality.

// No row 0..2 entirely zero, and every element finite.
bool isValid(const Matrix44& m);
bool isFinite(const Matrix44& m);
bool isZero(const Matrix44& m);
bool isNearZero(const Matrix44& m, float eps);
bool isNearZero(const Vector3& v, float eps);
bool isNearZero(const Vector4& v, float eps);
bool isZero(const Vector4& v);
// Every field 0, so an unset message is zero.
bool isZero(const Vector2Data& v);
bool isZero(const Vector3Data& v);
bool isZero(const Vector4Data& v);

// Colour (sRGB transfer function; alpha is copied)

float srgbToLinear(float x);
Vector3 srgbToLinear(const Vector3& c);
Vector4 srgbToLinear(const Vector4& c);
float linearToSrgb(float x);
Vector3 linearToSrgb(const Vector3& c);
Vector4 linearToSrgb(const Vector4& c);

// Text

// "x ,y ,z" in the stream's default formatting.
std::string toString(const Vector3& v);
// The same in fixed notation with the given digits after the point.
std::string toString(const Vector3& v, int precision);

// Messages: read field by field, so an unset message or field gives 0.

Vector2 toVector2(const Vector2Data& data);
Vector3 toVector3(const Vector3Data& data);
Vector4 toVector4(const Vector4Data& data);
Vector2Data toVector2Data(const Vector2& v);
Vector3Data toVector3Data(const Vector3& v);
Vector4Data toVector4Data(const Vector4& v);
// Field mij is component j of stored vector i (m30..m32 the translation).
Matrix44 toMatrix44(const MatrixData& data);
MatrixData toMatrixData(const Matrix44& m);

// The ground-plane projection (x, z).
Vector2 toVector2XZ(const Vector3& v);
Vector2 toVector2XZ(const Vector3d& v);
Vector2 toVector2XZ(const Vector3Data& v);

// Speed

// A speed in metres per second.
class Speed {
public:
    constexpr Speed() = default;
    constexpr explicit Speed(float metersPerSecond) : metersPerSecond_(metersPerSecond) {}

    static constexpr Speed zero() { return Speed(0.0f); }
    static constexpr Speed fromMetersPerSecond(float x) { return Speed(x); }
    static constexpr Speed fromKmh(float x) { return Speed(x / 3.6f); }
    static constexpr Speed fromMph(float x) { return Speed(x / 2.2369363f); }

    constexpr float getMetersPerSecond() const { return metersPerSecond_; }

    constexpr bool operator==(const Speed&) const = default;

private:
    float metersPerSecond_ = 0.0f;  // m/s
};

}  // namespace qv
