#include "qvCommon/SceneTransforms.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <cmath>

namespace qv {

namespace {

template <typename T>
T wrapDegreesT(T a) {
    const T sign = a < T(0) ? T(-1) : T(1);
    const T r = std::fmod(std::abs(a), T(360)) * sign;
    return std::abs(r) <= T(180) ? r : r - sign * T(360);
}

template <typename Vec>
Vec canonicalEulerDegreesT(const Vec& v) {
    using T = typename Vec::value_type;
    const T x = wrapDegreesT(v.x - T(180));
    const T z = wrapDegreesT(v.z - T(180));
    if (std::abs(v.x) > std::abs(x) && std::abs(v.z) > std::abs(z)) {
        const T sign = v.y < T(0) ? T(-1) : T(1);
        return Vec(x, (T(180) - std::abs(v.y)) * sign, z);
    }
    return v;
}

template <typename Vec>
Vec roundVectorT(const Vec& v, int n) {
    using T = typename Vec::value_type;
    const T factor = T(10) * static_cast<T>(n);
    return Vec(std::round(v.x * factor) / factor, std::round(v.y * factor) / factor,
               std::round(v.z * factor) / factor);
}

// Translation, Euler angles in degrees (canonical) and scale of m; the parts stay at zero
// scale, identity rotation and zero translation when m cannot be decomposed.
template <typename T>
void decomposeTransform(const glm::mat<4, 4, T>& m, T radiansToDegrees, glm::vec<3, T>& position,
                        glm::vec<3, T>& rotationDegrees, glm::vec<3, T>& scale) {
    scale = glm::vec<3, T>(T(0));
    glm::qua<T> orientation(T(1), T(0), T(0), T(0));
    position = glm::vec<3, T>(T(0));
    glm::vec<3, T> skew(T(0));
    glm::vec<4, T> perspective(T(0));
    glm::decompose(m, scale, orientation, position, skew, perspective);
    rotationDegrees = canonicalEulerDegreesT(glm::eulerAngles(orientation) * radiansToDegrees);
}

TransformData makeTransformData(const Vector3& position, const Vector3& rotation, const Vector3& scale) {
    TransformData data;
    *data.mutable_position() = toVector3Data(position);
    *data.mutable_rotation() = toVector3Data(rotation);
    *data.mutable_scale() = toVector3Data(scale);
    return data;
}

}  // namespace

Matrix44 toMatrix44(const TransformData& transform) {
    return fromTransform(toVector3(transform.position()), toVector3(transform.rotation()),
                         toVector3(transform.scale()));
}

Matrix44d toMatrix44d(const TransformData& transform) {
    return fromTransform(Vector3d(toVector3(transform.position())), Vector3d(toVector3(transform.rotation())),
                         Vector3d(toVector3(transform.scale())));
}

TransformData toTransformData(const Matrix44& m, bool roundAngles) {
    Vector3 position, rotation, scale;
    decomposeTransform(m, 57.29578f, position, rotation, scale);
    if (roundAngles) rotation = roundVectorT(rotation, 2);
    return makeTransformData(position, rotation, scale);
}

TransformData toTransformData(const Matrix44& m, Vector3& position, Vector3& rotationDegrees, Vector3& scale) {
    decomposeTransform(m, 57.29578f, position, rotationDegrees, scale);
    return makeTransformData(position, rotationDegrees, scale);
}

TransformData toTransformData(const Matrix44d& m, bool roundAngles) {
    Vector3d position, rotation, scale;
    decomposeTransform(m, 57.29577951308232, position, rotation, scale);
    if (roundAngles) rotation = roundVectorT(rotation, 2);
    return makeTransformData(Vector3(position), Vector3(rotation), Vector3(scale));
}

TransformData toTransformData(const Matrix44d& m, Vector3d& position, Vector3d& rotationDegrees, Vector3d& scale) {
    decomposeTransform(m, 57.29577951308232, position, rotationDegrees, scale);
    return makeTransformData(Vector3(position), Vector3(rotationDegrees), Vector3(scale));
}

void transformZonePoints(const Matrix44& world, ZoneGeometricData& zone) {
    for (TransformData& point : *zone.mutable_points()) point = toTransformData(world * toMatrix44(point), false);
}

float wrapDegrees(float a) { return wrapDegreesT(a); }
double wrapDegrees(double a) { return wrapDegreesT(a); }
Vector3 canonicalEulerDegrees(const Vector3& v) { return canonicalEulerDegreesT(v); }
Vector3d canonicalEulerDegrees(const Vector3d& v) { return canonicalEulerDegreesT(v); }
Vector3 roundVector(const Vector3& v, int n) { return roundVectorT(v, n); }
Vector3d roundVector(const Vector3d& v, int n) { return roundVectorT(v, n); }

}  // namespace qv
