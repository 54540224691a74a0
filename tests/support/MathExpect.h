#pragma once
// Element-wise near-equality checks for the math types and the math messages.

#include "qvCommon/MathTypes.h"

#include "Math.pb.h"

#include <gtest/gtest.h>

namespace qv::test {

inline void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectNear(const Vector3d& actual, const Vector3d& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectNear(const Vector3Data& actual, const Vector3& expected, float tolerance = 1e-3f) {
    expectNear(toVector3(actual), expected, tolerance);
}

inline void expectNear(const Matrix44& actual, const Matrix44& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << "element " << i << "," << j;
        }
    }
}

}  // namespace qv::test
