#include "qvCommon/BoundingBox.h"
#include "qvCommon/BoundingFrustum.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

TEST(BoundingBoxTest, DerivedValuesAndCorners) {
    const BoundingBox box(Vector3(-1, 0, 2), Vector3(3, 2, 4));
    EXPECT_EQ(box.getCenter(), Vector3(1, 1, 3));
    EXPECT_EQ(box.getHalfExtents(), Vector3(2, 1, 1));
    EXPECT_FLOAT_EQ(box.getRadius(), std::sqrt(6.0f));
    EXPECT_EQ(box.getVolume(), 16.0f);
    EXPECT_EQ(box.getCorner(0), box.getMin());
    EXPECT_EQ(box.getCorner(2), Vector3(-1, 2, 4));
    EXPECT_EQ(box.getCorner(6), box.getMax());
    EXPECT_EQ(box.getCorner(7), Vector3(3, 0, 4));
    EXPECT_EQ(box.getCorner(8), Vector3(0.0f));

    const BoundingBox none;
    EXPECT_EQ(none.getCenter(), Vector3(0.0f));
    EXPECT_EQ(none.getRadius(), 0.0f);

    const BoundingBox fromExtents = BoundingBox::fromCenterExtents(Vector3(1, 1, 3), Vector3(2, 1, 1));
    EXPECT_EQ(fromExtents.getMin(), box.getMin());
    EXPECT_EQ(fromExtents.getMax(), box.getMax());

    // Moving the bounds moves the derived centre with them.
    const BoundingBox moved = box.translated(Vector3(10, 0, 0));
    EXPECT_EQ(moved.getCenter(), Vector3(11, 1, 3));
    EXPECT_EQ(moved.getMin(), Vector3(9, 0, 2));
}

TEST(BoundingBoxTest, PointsAndClassification) {
    const BoundingBox box(Vector3(0.0f), Vector3(2.0f));
    EXPECT_TRUE(box.containsPoint(Vector3(2, 0, 1)));  // bounds included
    EXPECT_FALSE(box.containsPoint(Vector3(2.001f, 1, 1)));

    struct Case {
        BoundingBox other;
        int32_t expected;
        const char* shows;
    } cases[] = {
        {box, BoundingBox::kContained, "itself"},
        {BoundingBox(Vector3(0.5f), Vector3(1.5f)), BoundingBox::kContained, "inside"},
        {BoundingBox(Vector3(1.0f), Vector3(3.0f)), BoundingBox::kOverlapping, "partly"},
        {BoundingBox(Vector3(2, 0, 0), Vector3(3, 2, 2)), BoundingBox::kOverlapping, "touching at a face"},
        {BoundingBox(Vector3(-1.0f), Vector3(3.0f)), BoundingBox::kOverlapping, "around it"},
        {BoundingBox(Vector3(0, 0, 2.5f), Vector3(2, 2, 3)), BoundingBox::kDisjoint, "apart in z"},
        {BoundingBox(Vector3(-3, 0, 0), Vector3(-1, 2, 2)), BoundingBox::kDisjoint, "apart below in x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(box.classify(c.other), c.expected);
    }
}

TEST(BoundingBoxTest, TransformedAndMatrix) {
    const BoundingBox box(Vector3(-1, 0, 2), Vector3(3, 2, 4));
    const BoundingBox moved = box.transformed(glm::translate(Matrix44(1.0f), Vector3(1, 2, 3)));
    EXPECT_EQ(moved.getMin(), Vector3(0, 2, 5));
    EXPECT_EQ(moved.getMax(), Vector3(4, 4, 7));

    // A quarter turn about Y swaps the x and z extents.
    const BoundingBox turned =
        BoundingBox(Vector3(-2, -1, -1), Vector3(2, 1, 1)).transformed(glm::rotate(Matrix44(1.0f), 1.5707964f, Vector3(0, 1, 0)));
    EXPECT_NEAR(turned.getMax().x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.getMax().z, 2.0f, 1e-5f);

    // The corners are divided by their w.
    Matrix44 halving(1.0f);
    halving[3].w = 2.0f;
    EXPECT_EQ(box.transformed(halving).getMax(), Vector3(1.5f, 1, 2));

    const Matrix44 unitCube = box.toMatrix();
    EXPECT_EQ(transformPoint(Vector3(-1.0f), unitCube), box.getMin());
    EXPECT_EQ(transformPoint(Vector3(1.0f), unitCube), box.getMax());
}

TEST(OrientedBoxTest, ClosestPointContainmentAndSphere) {
    const float h = std::sqrt(0.5f);
    OrientedBox box;
    box.center = Vector3(10, 0, 0);
    box.halfExtents = Vector3(2, 1, 1);
    box.axis0 = Vector3(h, h, 0);  // turned 45 degrees about Z
    box.axis1 = Vector3(-h, h, 0);
    box.axis2 = Vector3(0, 0, 1);

    EXPECT_TRUE(containsPoint(box, Vector3(10, 0, 0)));
    EXPECT_TRUE(containsPoint(box, box.center + 1.9f * box.axis0));
    EXPECT_FALSE(containsPoint(box, box.center + 1.1f * box.axis1));

    const Vector3 far = box.center + 5.0f * box.axis0 + 0.5f * box.axis2;
    const Vector3 closest = closestPoint(box, far);
    const Vector3 expected = box.center + 2.0f * box.axis0 + 0.5f * box.axis2;
    EXPECT_NEAR(glm::distance(closest, expected), 0.0f, 1e-5f);
    EXPECT_EQ(closestPoint(box, box.center), box.center);

    EXPECT_TRUE(intersectsSphere(box, far, 3.01f));
    EXPECT_FALSE(intersectsSphere(box, far, 2.99f));
}

TEST(BoundingFrustumTest, IdentityFrustumBoxes) {
    const BoundingFrustum frustum(Matrix44(1.0f));
    struct Case {
        BoundingBox box;
        bool contained;
        bool intersects;
        bool intersectsWithoutFar;
        const char* shows;
    } cases[] = {
        {BoundingBox(Vector3(-0.5f, -0.5f, 0.1f), Vector3(0.5f, 0.5f, 0.9f)), true, true, true, "inside"},
        {BoundingBox(Vector3(0.5f, 0, 0.5f), Vector3(2, 1, 0.6f)), false, true, true, "straddling the right"},
        {BoundingBox(Vector3(-0.5f, -0.5f, 2), Vector3(0.5f, 0.5f, 3)), false, false, true, "beyond the far plane"},
        {BoundingBox(Vector3(-0.5f, -0.5f, -3), Vector3(0.5f, 0.5f, -2)), false, false, false, "behind the near"},
        {BoundingBox(Vector3(1.5f, 0, 0.5f), Vector3(2, 1, 0.6f)), false, false, false, "right of it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(frustum.containsBox(c.box), c.contained);
        EXPECT_EQ(frustum.intersectsBox(c.box, false), c.intersects);
        EXPECT_EQ(frustum.intersectsBox(c.box, true), c.intersectsWithoutFar);
    }
}

TEST(BoundingFrustumTest, IdentityFrustumSpheres) {
    const BoundingFrustum frustum(Matrix44(1.0f));
    EXPECT_TRUE(frustum.containsSphere(Vector3(0, 0, 0.5f), 0.25f));
    EXPECT_FALSE(frustum.containsSphere(Vector3(0, 0, 0.1f), 0.25f));
    EXPECT_TRUE(frustum.intersectsSphere(Vector4(0, 0, 0.1f, 0.25f), false));
    EXPECT_FALSE(frustum.intersectsSphere(Vector4(0, 0, 1.5f, 0.25f), false));
    EXPECT_TRUE(frustum.intersectsSphere(Vector4(0, 0, 1.5f, 0.25f), true));
    EXPECT_FALSE(frustum.intersectsSphere(Vector4(0, 3, 0.5f, 0.25f), true));
}

TEST(BoundingFrustumTest, PerspectivePlanesAndDegenerateRows) {
    // A camera at the origin looking down -Z.
    const Matrix44 projection = glm::perspectiveRH_ZO(1.5707964f, 1.0f, 1.0f, 100.0f);
    const BoundingFrustum frustum(projection);
    for (int k = 0; k < BoundingFrustum::kPlaneCount; ++k) {
        EXPECT_NEAR(glm::length(Vector3(frustum.getPlane(k))), 1.0f, 1e-5f);
    }
    EXPECT_EQ(frustum.getMatrix(), projection);
    EXPECT_TRUE(frustum.intersectsSphere(Vector4(0, 0, -50, 1), false));
    EXPECT_FALSE(frustum.intersectsSphere(Vector4(0, 0, 50, 1), false));
    EXPECT_FALSE(frustum.intersectsSphere(Vector4(0, 0, -200, 1), false));
    EXPECT_TRUE(frustum.intersectsSphere(Vector4(0, 0, -200, 1), true));
    EXPECT_FALSE(frustum.intersectsBox(BoundingBox(Vector3(60, -1, -51), Vector3(62, 1, -49)), false));

    // Row 0 equal to row 3 leaves the right plane without a normal.
    Matrix44 degenerate(1.0f);
    degenerate[0].x = 0.0f;
    degenerate[3].x = 1.0f;
    const BoundingFrustum odd(degenerate);
    EXPECT_EQ(odd.getPlane(3), Vector4(0, 1, 0, 0));

    const BoundingFrustum unset;
    EXPECT_EQ(unset.getPlane(0), Vector4(0.0f));
    EXPECT_EQ(unset.getMatrix(), Matrix44(1.0f));
}

TEST(BoundingFrustumTest, SideMatrixReplacesOnlyTheRightPlane) {
    BoundingFrustum frustum;
    Matrix44 side(1.0f);
    side[3].x = 0.5f;  // clip x shifted: the right plane moves to x <= 0.5
    frustum.setFromMatrices(Matrix44(1.0f), side);
    EXPECT_FALSE(frustum.intersectsBox(BoundingBox(Vector3(0.6f, 0, 0.5f), Vector3(0.9f, 0.1f, 0.6f)), false));
    EXPECT_TRUE(frustum.intersectsBox(BoundingBox(Vector3(-0.9f, 0, 0.5f), Vector3(-0.6f, 0.1f, 0.6f)), false));
    EXPECT_EQ(frustum.getPlane(2), BoundingFrustum(Matrix44(1.0f)).getPlane(2));
    EXPECT_EQ(frustum.getMatrix(), Matrix44(1.0f));  // not stored
}

TEST(BoundingFrustumTest, HomogeneousDivide) {
    EXPECT_EQ(homogeneousDivide(Vector4(2, 4, 6, 2)), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace qv
