#include "qvCommon/TransformBlending.h"

#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr float kFullTurn = 6.2831855f;

// T(translation) * R(q) * S(scale); R is mat4_cast, which does not normalise q.
Matrix44 compose(const Vector3& translation, const glm::quat& rotation, const Vector3& scale) {
    Matrix44 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(translation, 1.0f);
    return m;
}

template <typename T>
glm::mat<3, 3, T> axesOf(const glm::mat<4, 4, T>& m) {
    return glm::mat<3, 3, T>(glm::vec<3, T>(m[0]), glm::vec<3, T>(m[1]), glm::vec<3, T>(m[2]));
}

}  // namespace

void decomposeTransform(const Matrix44& m, Vector3& translation, glm::quat& rotation, Vector3& scale) {
    translation = getTranslation(m);
    glm::mat3 axes = axesOf(m);
    scale = Vector3(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    axes[0] /= scale.x;
    axes[1] /= scale.y;
    axes[2] /= scale.z;
    rotation = glm::quat_cast(axes);
}

void decomposeRigid(const Matrix44& m, Vector3& translation, glm::quat& rotation) {
    translation = getTranslation(m);
    rotation = glm::quat_cast(axesOf(m));
}

void decomposeRigid(const Matrix44d& m, Vector3d& translation, glm::dquat& rotation) {
    translation = Vector3d(Vector3(getTranslation(m)));
    rotation = glm::quat_cast(axesOf(m));
}

Matrix44 interpolate(const Matrix44& a, const Matrix44& b, float t) {
    Vector3 ta, sa, tb, sb;
    glm::quat qa, qb;
    decomposeTransform(a, ta, qa, sa);
    decomposeTransform(b, tb, qb, sb);
    return compose(glm::mix(ta, tb, t), glm::slerp(qa, qb, t), glm::mix(sa, sb, t));
}

Matrix44 integrateRotation(const Matrix44& m, const Vector3& angularVelocity, float dt) {
    Vector3 translation, scale;
    glm::quat rotation;
    decomposeTransform(m, translation, rotation, scale);
    const float speed = glm::length(angularVelocity);
    if (speed < 0.000001f) {
        return m;
    }
    const float half = speed * dt * 0.5f;
    const Vector3 axis = angularVelocity / speed * std::sin(half);
    const glm::quat turn(std::cos(half), axis.x, axis.y, axis.z);
    // normalize gives the identity for a zero-length quaternion.
    return compose(translation, glm::normalize(turn * rotation), scale);
}

Matrix44 extrapolateTransform(const Matrix44& m, const Vector3& velocity, const Vector3& angularVelocity, float dt) {
    const Vector3 position = getTranslation(m) + velocity * dt;
    Matrix44 result = m;
    result[3] = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    const float speed = glm::length(angularVelocity);
    if (static_cast<double>(speed) > 0.000001) {
        result = glm::rotate(Matrix44(1.0f), speed * dt, angularVelocity / speed) * result;
    }
    result[3] = Vector4(position, 1.0f);
    return result;
}

Matrix44 extrapolateFromPair(const Matrix44& a, const Matrix44& b, float dt, float ahead) {
    Vector3 ta, sa, tb, sb;
    glm::quat qa, qb;
    decomposeTransform(a, ta, qa, sa);
    decomposeTransform(b, tb, qb, sb);
    // quat_cast may hand back the same orientation with the opposite sign from one sample to
    // the next (as a body rolls through 90 degrees); extrapolating across that sign change
    // would produce a far-off, hugely scaled quaternion, so both are taken on one hemisphere.
    if (glm::dot(qa, qb) < 0.0f) {
        qa = -qa;
    }
    const glm::quat rotation = qb + (qb - qa) / dt * ahead;
    const Vector3 translation = tb + (tb - ta) / dt * ahead;
    return compose(translation, rotation, sb);
}

Vector3 angularVelocityBetween(const Matrix44& a, const Matrix44& b, float dt) {
    Vector3 ta, sa, tb, sb;
    glm::quat qa, qb;
    decomposeTransform(a, ta, qa, sa);
    decomposeTransform(b, tb, qb, sb);
    glm::quat q = glm::normalize(qb * glm::conjugate(qa));
    if (q.w < 0.0f) {
        q = -q;
    }
    const float angle = 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f));
    const float s = std::sqrt(1.0f - q.w * q.w);
    const Vector3 axis = s < 0.001f ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(q.x, q.y, q.z) / s;
    return axis * (angle / dt);
}

Vector3 linearVelocityBetween(const Matrix44& a, const Matrix44& b, float dt) {
    return (getTranslation(b) - getTranslation(a)) / dt;
}

Matrix44 lookAtTransform(const Vector3& eye, const Vector3& target) {
    Matrix44 result(1.0f);
    const Vector3 d = target - eye;
    if (std::abs(d.x) <= 0.00001f && std::abs(d.y) <= 0.00001f && std::abs(d.z) <= 0.00001f) {
        return result;
    }
    const Vector3 forward = glm::normalize(d);
    const Vector3 right = glm::normalize(glm::cross(forward, Vector3(0.0f, 1.0f, 0.0f)));
    Vector3 up = glm::normalize(glm::cross(right, forward));
    if (up.y < 0.0f) {
        up = -up;
    }
    setOrientation(result, forward, up);
    setTranslation(result, eye);
    return result;
}

namespace {

Vector3 safeLookTarget(const Vector3& eye, const Vector3& center) {
    Vector3 target = center;
    if (eye.x == center.x || eye.z == center.z) {
        target.z += 0.001f;
    }
    return target;
}

}  // namespace

Matrix44 lookAtSafe(const Vector3& eye, const Vector3& center, const Vector3& up) {
    return glm::lookAtRH(eye, safeLookTarget(eye, center), up);
}

Matrix44 lookAtSafeLH(const Vector3& eye, const Vector3& center, const Vector3& up) {
    return glm::lookAtLH(eye, safeLookTarget(eye, center), up);
}

bool sphereIntersectsCone(const Vector3& center, float radius, const Vector3& apex, const Vector3& axis,
                          float angleDegrees) {
    // std::max/min keep a NaN angle as it is.
    const float angle = std::min(std::max(angleDegrees, 0.0f), 89.0f);
    const float theta = angle * 3.1415927f / 180.0f;
    const float s = std::sin(theta);
    const float c = std::cos(theta);

    // Move the apex back so that the cone widened by the radius touches the sphere.
    const Vector3 widenedApex = apex - axis * (radius / s);
    const Vector3 d = center - widenedApex;
    const float e = glm::dot(axis, d);
    if (!(e > 0.0f && e * e >= glm::dot(d, d) * c * c)) {
        return false;
    }
    // Behind the apex only the apex itself can touch the sphere.
    const Vector3 d2 = center - apex;
    const float e2 = -glm::dot(axis, d2);
    if (e2 > 0.0f && e2 * e2 >= glm::dot(d2, d2) * s * s) {
        return glm::dot(d2, d2) <= radius * radius;
    }
    return true;
}

Vector4 mergeSpheres(const Vector4& a, const Vector4& b) {
    const Vector3 ca(a);
    const Vector3 cb(b);
    const float d = glm::distance(ca, cb);
    if (b.w >= a.w + d) {
        return b;
    }
    if (a.w >= b.w + d) {
        return a;
    }
    const Vector3 n = (cb - ca) / d;
    const Vector3 p1 = ca - n * a.w;
    const Vector3 p2 = cb + n * b.w;
    const Vector3 center = (p1 + p2) * 0.5f;
    return {center, glm::distance(center, p1)};
}

Vector4 transformSphere(const Vector4& sphere, const Matrix44& m) {
    const Vector3 center = transformPoint(Vector3(sphere), m);
    Vector3 scale(0.0f);
    glm::quat orientation;
    Vector3 translation;
    Vector3 skew;
    Vector4 perspective;
    glm::decompose(m, scale, orientation, translation, skew, perspective);
    if (scale == Vector3(1.0f)) {
        return {center, sphere.w};
    }
    return {center, std::max(scale.z, std::max(scale.x, scale.y)) * sphere.w};
}

float normalizeAngleToUnit(float angle) {
    float r = std::fmod(angle, kFullTurn);
    if (r < 0.0f) {
        r += kFullTurn;
    }
    return r / kFullTurn;
}

Vector3 directionFromAngles(float polarDegrees, float azimuthDegrees) {
    const float theta = polarDegrees * kDegreesToRadians;
    const float phi = (azimuthDegrees - 90.0f) * kDegreesToRadians;
    return {-std::cos(phi) * std::sin(theta), -std::cos(theta), std::sin(phi) * std::sin(theta)};
}

// Symbols: d damping, s stiffness, c the goal adjusted for its velocity, y = d/2 the decay
// rate, k = s - d^2/4 whose sign picks critical (0), under- (> 0) or over-damped (< 0).
void springDamperExactRatio(float& x, float& v, float goal, float goalVelocity, float dampingRatio, float halflife,
                            float dt, float eps) {
    const float d = halflifeToDamping(halflife, 0.00001f);
    const float s = dampingRatioToStiffness(dampingRatio, d);
    const float c = goal + d * goalVelocity / (s + eps);
    const float y = d * 0.5f;
    const float k = s - d * d * 0.25f;

    if (std::abs(k) < eps) {
        const float j0 = x - c;
        const float j1 = v + j0 * y;
        const float e = fastNegExp(y * dt);
        const float newX = j0 * e + dt * j1 * e + c;
        const float newV = -y * j0 * e - y * dt * j1 * e + j1 * e;
        x = newX;
        v = newV;
    } else if (k > 0.0f) {
        const float w = std::sqrt(k);
        float j = std::sqrt(square(v + y * (x - c)) / (w * w + eps) + square(x - c));
        const float p = fastAtan((v + (x - c) * y) / (eps - (x - c) * w));
        if (!(x - c > 0.0f)) {
            j = -j;
        }
        const float e = fastNegExp(y * dt);
        const float newX = j * e * std::cos(w * dt + p) + c;
        const float newV = -y * j * e * std::cos(w * dt + p) - w * j * e * std::sin(w * dt + p);
        x = newX;
        v = newV;
    } else if (k < 0.0f) {
        const float r = std::sqrt(d * d - 4.0f * s);
        const float y0 = (d + r) * 0.5f;
        const float y1 = (d - r) * 0.5f;
        const float j1 = (c * y0 - x * y0 - v) / (y1 - y0);
        const float j0 = x - j1 - c;
        const float e0 = fastNegExp(y0 * dt);
        const float e1 = fastNegExp(y1 * dt);
        const float newX = j0 * e0 + j1 * e1 + c;
        const float newV = -y0 * j0 * e0 - y1 * j1 * e1;
        x = newX;
        v = newV;
    }
}

float halflifeToDamping(float halflife, float eps) { return 2.7725887f / (halflife + eps); }

float dampingRatioToStiffness(float ratio, float damping) { return square(damping / (ratio + ratio)); }

float fastNegExp(float x) { return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x); }

float fastAtan(float x) {
    const float z = std::abs(x);
    const float w = z > 1.0f ? 1.0f / z : z;
    const float y = w * 0.7853975f - (w - 1.0f) * w * (w * 0.0663f + 0.2447f);
    const double magnitude = z > 1.0f ? 1.570795 - static_cast<double>(y) : static_cast<double>(y);
    return static_cast<float>(std::copysign(magnitude, static_cast<double>(x)));
}

float square(float x) { return x * x; }

}  // namespace qv
