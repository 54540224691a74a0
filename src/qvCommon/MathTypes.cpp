#include "qvCommon/MathTypes.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <ios>
#include <sstream>
#include <stdexcept>

namespace qv {

namespace {

template <typename M, typename V>
void setAxis(M& m, int index, const V& v) {
    m[index].x = v.x;
    m[index].y = v.y;
    m[index].z = v.z;
}

template <typename M>
glm::vec<3, typename M::value_type> axisOf(const M& m, int index) {
    return {m[index].x, m[index].y, m[index].z};
}

template <typename M, typename V>
void setOrientationImpl(M& m, const V& forward, const V& up) {
    setAxis(m, 0, glm::normalize(glm::cross(forward, up)));
    setAxis(m, 1, up);
    setAxis(m, 2, -forward);
}

template <typename T>
glm::mat<4, 4, T> fromTransformImpl(const glm::vec<3, T>& position, const glm::vec<3, T>& rotationDegrees,
                                    const glm::vec<3, T>& scale, T degreesToRadians) {
    glm::mat<4, 4, T> m = glm::translate(glm::mat<4, 4, T>(T(1)), position);
    m = glm::rotate(m, rotationDegrees.z * degreesToRadians, glm::vec<3, T>(0, 0, 1));
    m = glm::rotate(m, rotationDegrees.y * degreesToRadians, glm::vec<3, T>(0, 1, 0));
    m = glm::rotate(m, rotationDegrees.x * degreesToRadians, glm::vec<3, T>(1, 0, 0));
    return glm::scale(m, scale);
}

template <typename T>
glm::vec<3, T> toEulerAnglesImpl(const glm::mat<4, 4, T>& m) {
    const T t1 = std::atan2(m[2].x, m[2].z);
    const T c2 = std::sqrt(m[0].y * m[0].y + m[1].y * m[1].y);
    const T t2 = std::atan2(-m[2].y, c2);
    const T s1 = std::sin(t1);
    const T c1 = std::cos(t1);
    const T t3 = std::atan2(s1 * m[1].z - c1 * m[1].x, c1 * m[0].x - s1 * m[0].z);
    return {-t1, -t2, t3};
}

template <typename T>
glm::vec<3, T> transformHomogeneousImpl(const glm::vec<3, T>& p, const glm::mat<4, 4, T>& m) {
    glm::vec<4, T> r = m * glm::vec<4, T>(p, T(1));
    if (r.w == T(0)) {
        throw std::runtime_error("Invalid matrix used in transformHomogeneous");
    }
    r /= r.w;
    return {r.x, r.y, r.z};
}

}  // namespace

Vector3 getTranslation(const Matrix44& m) { return axisOf(m, 3); }
Vector3d getTranslation(const Matrix44d& m) { return axisOf(m, 3); }
void setTranslation(Matrix44& m, const Vector3& v) { setAxis(m, 3, v); }
void setTranslation(Matrix44d& m, const Vector3d& v) { setAxis(m, 3, v); }

Vector3 getAxisX(const Matrix44& m) { return axisOf(m, 0); }
Vector3d getAxisX(const Matrix44d& m) { return axisOf(m, 0); }
Vector3 getAxisY(const Matrix44& m) { return axisOf(m, 1); }
Vector3d getAxisY(const Matrix44d& m) { return axisOf(m, 1); }
Vector3 getAxisZ(const Matrix44& m) { return axisOf(m, 2); }
Vector3d getAxisZ(const Matrix44d& m) { return axisOf(m, 2); }
Vector3 getNegatedAxisY(const Matrix44& m) { return -axisOf(m, 1); }
Vector3d getNegatedAxisY(const Matrix44d& m) { return -axisOf(m, 1); }
Vector3 getNegatedAxisZ(const Matrix44& m) { return -axisOf(m, 2); }
Vector3d getNegatedAxisZ(const Matrix44d& m) { return -axisOf(m, 2); }

void setAxisX(Matrix44& m, const Vector3& v) { setAxis(m, 0, v); }
void setAxisX(Matrix44d& m, const Vector3d& v) { setAxis(m, 0, v); }
void setAxisY(Matrix44& m, const Vector3& v) { setAxis(m, 1, v); }
void setAxisY(Matrix44d& m, const Vector3d& v) { setAxis(m, 1, v); }
void setAxisZ(Matrix44& m, const Vector3& v) { setAxis(m, 2, v); }
void setAxisZ(Matrix44d& m, const Vector3d& v) { setAxis(m, 2, v); }
void setNegatedAxisX(Matrix44& m, const Vector3& v) { setAxis(m, 0, -v); }
void setNegatedAxisX(Matrix44d& m, const Vector3d& v) { setAxis(m, 0, -v); }
void setNegatedAxisY(Matrix44& m, const Vector3& v) { setAxis(m, 1, -v); }
void setNegatedAxisY(Matrix44d& m, const Vector3d& v) { setAxis(m, 1, -v); }
void setNegatedAxisZ(Matrix44& m, const Vector3& v) { setAxis(m, 2, -v); }
void setNegatedAxisZ(Matrix44d& m, const Vector3d& v) { setAxis(m, 2, -v); }

void setOrientation(Matrix44& m, const Vector3& forward, const Vector3& up) { setOrientationImpl(m, forward, up); }
void setOrientation(Matrix44d& m, const Vector3d& forward, const Vector3d& up) {
    setOrientationImpl(m, forward, up);
}

void setScale(Matrix44& m, const Vector3& scale) {
    for (int i = 0; i < 3; ++i) {
        setAxis(m, i, glm::normalize(axisOf(m, i)) * scale[i]);
    }
}

Matrix44 fromTransform(const Vector3& position, const Vector3& rotationDegrees, const Vector3& scale) {
    return fromTransformImpl(position, rotationDegrees, scale, kDegreesToRadians);
}

Matrix44d fromTransform(const Vector3d& position, const Vector3d& rotationDegrees, const Vector3d& scale) {
    return fromTransformImpl(position, rotationDegrees, scale, kDegreesToRadiansD);
}

Matrix44 fromEulerAngles(const Vector3& angles, const Vector3& position) {
    // Ry(-x) * Rx(-y) * Rz(z) written out (yaw -x, pitch -y, roll z).
    const float ch = std::cos(-angles.x);
    const float sh = std::sin(-angles.x);
    const float cp = std::cos(-angles.y);
    const float sp = std::sin(-angles.y);
    const float cb = std::cos(angles.z);
    const float sb = std::sin(angles.z);
    Matrix44 m(1.0f);
    m[0] = Vector4(ch * cb + sh * sp * sb, sb * cp, -sh * cb + ch * sp * sb, 0.0f);
    m[1] = Vector4(-ch * sb + sh * sp * cb, cb * cp, sb * sh + ch * sp * cb, 0.0f);
    m[2] = Vector4(sh * cp, -sp, ch * cp, 0.0f);
    m[3] = Vector4(position, 1.0f);
    return m;
}

Matrix44 fromEulerAnglesClamped(Vector3& angles, const Vector3& position) {
    constexpr float kPi = 3.1415927f;
    for (int i = 0; i < 3; ++i) {
        float& a = angles[i];
        if (a < -kPi) {
            a = -kPi;
        } else if (a > kPi) {
            a = kPi;
        }
        if (!std::isfinite(a)) {
            a = 0.0f;
        }
    }
    return fromEulerAngles(angles, position);
}

Matrix44 fromRowMajorRotation(const Vector3& translation, const float (&rotation)[3][4]) {
    Matrix44 m;
    for (int i = 0; i < 3; ++i) {
        m[i] = Vector4(rotation[0][i], rotation[1][i], rotation[2][i], 0.0f);
    }
    m[3] = Vector4(translation, 0.0f);
    return m;
}

Vector3 toEulerAngles(const Matrix44& m) { return toEulerAnglesImpl(m); }
Vector3d toEulerAngles(const Matrix44d& m) { return toEulerAnglesImpl(m); }

bool toEulerAnglesBothSolutions(const Matrix44& m, Vector3& first, Vector3& second) {
    const float a = m[0].z;
    if (!(a == 1.0f || a == -1.0f)) {
        const float y1 = -std::asin(a);
        const float y2 = 3.14159f - y1;
        const float c1 = std::cos(y1);
        const float c2 = std::cos(y2);
        first = Vector3(std::atan2(m[1].z / c1, m[2].z / c1), y1, std::atan2(m[0].y / c1, m[0].x / c1));
        second = Vector3(std::atan2(m[1].z / c2, m[2].z / c2), y2, std::atan2(m[0].y / c2, m[0].x / c2));
        return true;
    }
    // Gimbal lock: the X and Z rotations share one axis, so Z is taken as 0.
    Vector3 angles(0.0f);
    if (a == -1.0f) {
        angles.y = 1.570795f;
        angles.x = std::atan2(m[1].x, m[2].x);
    } else {
        angles.y = -1.570795f;
        angles.x = std::atan2(-m[1].x, -m[2].x);
    }
    first = angles;
    second = angles;
    return false;
}

Vector3 toAttitudeHeadingBank(const Matrix44& m) {
    const glm::quat q = glm::quat_cast(glm::mat3(m));
    const float test = q.x * q.y + q.z * q.w;
    if (static_cast<double>(test) < -0.499) {
        return {-1.5707964f, -2.0f * std::atan2(q.x, q.w), 0.0f};
    }
    const float heading = static_cast<float>(std::atan2(static_cast<double>(2.0f * q.y * q.w - 2.0f * q.x * q.z),
                                                        static_cast<double>(1.0f - 2.0f * q.y * q.y - 2.0f * q.z * q.z)));
    const float attitude = std::asin(2.0f * test);
    const float bank = static_cast<float>(std::atan2(static_cast<double>(2.0f * q.x * q.w - 2.0f * q.y * q.z),
                                                     static_cast<double>(1.0f - 2.0f * q.x * q.x - 2.0f * q.z * q.z)));
    return {attitude, heading, bank};
}

Vector3 transformPoint(const Vector3& p, const Matrix44& m) { return Vector3(m * Vector4(p, 1.0f)); }
Vector3d transformPoint(const Vector3d& p, const Matrix44d& m) { return Vector3d(m * glm::dvec4(p, 1.0)); }
Vector3 transformDirection(const Vector3& d, const Matrix44& m) { return Vector3(m * Vector4(d, 0.0f)); }
Vector3d transformDirection(const Vector3d& d, const Matrix44d& m) { return Vector3d(m * glm::dvec4(d, 0.0)); }
Vector3 transformHomogeneous(const Vector3& p, const Matrix44& m) { return transformHomogeneousImpl(p, m); }
Vector3d transformHomogeneous(const Vector3d& p, const Matrix44d& m) { return transformHomogeneousImpl(p, m); }

bool tryTransformHomogeneous(const Vector3& p, const Matrix44& m, Vector3& out) {
    const Vector4 r = m * Vector4(p, 1.0f);
    if (!(r.w > 0.0f)) {
        return false;
    }
    out = Vector3(r) / r.w;
    return true;
}

bool isValid(const Matrix44& m) {
    for (int i = 0; i < 3; ++i) {
        if (m[0][i] == 0.0f && m[1][i] == 0.0f && m[2][i] == 0.0f && m[3][i] == 0.0f) {
            return false;
        }
    }
    return isFinite(m);
}

bool isFinite(const Matrix44& m) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!std::isfinite(m[i][j])) {
                return false;
            }
        }
    }
    return true;
}

bool isZero(const Matrix44& m) { return isNearZero(m, 0.0f); }

bool isNearZero(const Matrix44& m, float eps) {
    for (int i = 0; i < 4; ++i) {
        if (!isNearZero(m[i], eps)) {
            return false;
        }
    }
    return true;
}

bool isNearZero(const Vector3& v, float eps) {
    return std::abs(v.x) <= eps && std::abs(v.y) <= eps && std::abs(v.z) <= eps;
}

bool isNearZero(const Vector4& v, float eps) {
    return std::abs(v.x) <= eps && std::abs(v.y) <= eps && std::abs(v.z) <= eps && std::abs(v.w) <= eps;
}

bool isZero(const Vector4& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && v.w == 0.0f; }
bool isZero(const Vector2Data& v) { return v.x() == 0.0f && v.y() == 0.0f; }
bool isZero(const Vector3Data& v) { return v.x() == 0.0f && v.y() == 0.0f && v.z() == 0.0f; }
bool isZero(const Vector4Data& v) { return v.x() == 0.0f && v.y() == 0.0f && v.z() == 0.0f && v.w() == 0.0f; }

float srgbToLinear(float x) { return x > 0.04045f ? std::pow((x + 0.055f) / 1.055f, 2.4f) : x / 12.92f; }
Vector3 srgbToLinear(const Vector3& c) { return {srgbToLinear(c.x), srgbToLinear(c.y), srgbToLinear(c.z)}; }
Vector4 srgbToLinear(const Vector4& c) { return {srgbToLinear(Vector3(c)), c.w}; }
float linearToSrgb(float x) { return x > 0.0031308f ? 1.055f * std::pow(x, 0.41666666f) - 0.055f : x * 12.92f; }
Vector3 linearToSrgb(const Vector3& c) { return {linearToSrgb(c.x), linearToSrgb(c.y), linearToSrgb(c.z)}; }
Vector4 linearToSrgb(const Vector4& c) { return {linearToSrgb(Vector3(c)), c.w}; }

std::string toString(const Vector3& v) {
    std::ostringstream os;
    os << v.x << " ," << v.y << " ," << v.z;
    return os.str();
}

std::string toString(const Vector3& v, int precision) {
    std::ostringstream os;
    os << std::fixed;
    os.precision(precision);
    os << v.x << " ," << v.y << " ," << v.z;
    return os.str();
}

Vector2 toVector2(const Vector2Data& data) { return {data.x(), data.y()}; }
Vector3 toVector3(const Vector3Data& data) { return {data.x(), data.y(), data.z()}; }
Vector4 toVector4(const Vector4Data& data) { return {data.x(), data.y(), data.z(), data.w()}; }

Vector2Data toVector2Data(const Vector2& v) {
    Vector2Data data;
    data.set_x(v.x);
    data.set_y(v.y);
    return data;
}

Vector3Data toVector3Data(const Vector3& v) {
    Vector3Data data;
    data.set_x(v.x);
    data.set_y(v.y);
    data.set_z(v.z);
    return data;
}

Vector4Data toVector4Data(const Vector4& v) {
    Vector4Data data;
    data.set_x(v.x);
    data.set_y(v.y);
    data.set_z(v.z);
    data.set_w(v.w);
    return data;
}

Matrix44 toMatrix44(const MatrixData& d) {
    Matrix44 m;
    m[0] = Vector4(d.m00(), d.m01(), d.m02(), d.m03());
    m[1] = Vector4(d.m10(), d.m11(), d.m12(), d.m13());
    m[2] = Vector4(d.m20(), d.m21(), d.m22(), d.m23());
    m[3] = Vector4(d.m30(), d.m31(), d.m32(), d.m33());
    return m;
}

MatrixData toMatrixData(const Matrix44& m) {
    MatrixData d;
    d.set_m00(m[0].x);
    d.set_m01(m[0].y);
    d.set_m02(m[0].z);
    d.set_m03(m[0].w);
    d.set_m10(m[1].x);
    d.set_m11(m[1].y);
    d.set_m12(m[1].z);
    d.set_m13(m[1].w);
    d.set_m20(m[2].x);
    d.set_m21(m[2].y);
    d.set_m22(m[2].z);
    d.set_m23(m[2].w);
    d.set_m30(m[3].x);
    d.set_m31(m[3].y);
    d.set_m32(m[3].z);
    d.set_m33(m[3].w);
    return d;
}

Vector2 toVector2XZ(const Vector3& v) { return {v.x, v.z}; }
Vector2 toVector2XZ(const Vector3d& v) { return {static_cast<float>(v.x), static_cast<float>(v.z)}; }
Vector2 toVector2XZ(const Vector3Data& v) { return {v.x(), v.z()}; }

}  // namespace qv
