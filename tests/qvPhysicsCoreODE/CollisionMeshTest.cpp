#include "PhysicsCoreFixture.h"

#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsCoreODE/CollisionMeshDataODE.h"
#include "qvPhysicsCoreODE/CollisionMeshODE.h"

#include <vector>

namespace qv::test {
namespace {

using CollisionMeshTest = PhysicsCoreTestBase;

const std::vector<glm::dvec3> kQuad = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
const std::vector<int32_t> kQuadIndices = {0, 1, 2, 0, 2, 3};
const std::vector<glm::vec4> kQuadValues = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

const CollisionMeshDataODE& odeData(const std::shared_ptr<ICollisionMeshData>& data) {
    return dynamic_cast<const CollisionMeshDataODE&>(*data);
}

TEST_F(CollisionMeshTest, DataScalesItsOwnCopyAndKeepsValuesOnlyWhenGiven) {
    std::vector<glm::dvec3> vertices = kQuad;
    auto data = core->createCollisionMeshData(vertices.data(), 4, kQuadIndices.data(), 6, {2, 1, 1},
                                              kQuadValues.data(), 4);
    const auto& ode = odeData(data);
    EXPECT_EQ(vertices, kQuad);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ode.getVertices()[3 * i], 2.0 * kQuad[i].x);
        EXPECT_EQ(ode.getVertices()[3 * i + 1], kQuad[i].y);
        EXPECT_EQ(ode.getVertices()[3 * i + 2], kQuad[i].z);
    }
    EXPECT_EQ(std::vector<int32_t>(ode.getIndices(), ode.getIndices() + 6), kQuadIndices);
    ASSERT_NE(ode.getVertexValues(), nullptr);
    EXPECT_EQ(ode.getVertexValues()[3], kQuadValues[3]);

    auto plain = core->createCollisionMeshData(kQuad.data(), 4, kQuadIndices.data(), 6, {1, 1, 1}, nullptr, 0);
    EXPECT_EQ(odeData(plain).getVertexValues(), nullptr);
    EXPECT_EQ(odeData(plain).getVertexValueCount(), 0u);
}

TEST_F(CollisionMeshTest, MalformedArraysAreRefusedBeforeOdeSeesThem) {
    struct Case {
        const char* what;
        std::vector<int32_t> indices;
        const char* message;
    } const cases[] = {
        {"index past the vertices", {0, 1, 4}, "Collision mesh index 4 out of range for 4 vertices"},
        {"negative index", {0, -1, 2}, "Collision mesh index -1 out of range for 4 vertices"},
        {"no triangles", {}, "Collision mesh with 4 vertices and 0 indices is malformed"},
        {"partial triangle", {0, 1, 2, 0}, "Collision mesh with 4 vertices and 4 indices is malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            core->createCollisionMeshData(kQuad.data(), 4, c.indices.data(), static_cast<int32_t>(c.indices.size()),
                                          {1, 1, 1}, nullptr, 0);
            ADD_FAILURE() << "accepted";
        } catch (const DataException& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST_F(CollisionMeshTest, SharedDataLivesAsLongAsItsLastMesh) {
    auto data = core->createCollisionMeshData(kQuad.data(), 4, kQuadIndices.data(), 6, {1, 1, 1}, nullptr, 0);
    std::weak_ptr<ICollisionMeshData> watch = data;
    auto first = core->createCollisionMesh(data, 0x1, 0x4, nullptr, 0, true);
    auto second = core->createCollisionMesh(data, 0x1, 0x4, nullptr, 0, true);
    data.reset();
    EXPECT_EQ(dGeomTriMeshGetData(first->getGeom()), dGeomTriMeshGetData(second->getGeom()));

    first.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(geomCount(core->getQuadTreeSpace(0)), 1);
    second.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(geomCount(core->getQuadTreeSpace(0)), 0);
}

TEST_F(CollisionMeshTest, RefusesMeshDataItDidNotMake) {
    struct Foreign : ICollisionMeshData {};
    EXPECT_THROW(core->createCollisionMesh(std::make_shared<Foreign>(), 0x1, 0x4, nullptr, 0, true),
                 UnexpectedNullptrException);
    EXPECT_THROW(core->createCollisionMesh(nullptr, 0x1, 0x4, nullptr, 0, true), UnexpectedNullptrException);
    EXPECT_EQ(geomCount(core->getQuadTreeSpace(0)), 0);
}

TEST_F(CollisionMeshTest, VertexValuesInterpolateOverTheTriangleSeenFromAbove) {
    auto mesh = core->createCollisionMeshFromArrays(kQuad.data(), 4, kQuadIndices.data(), 6, {1, 1, 1}, 0x1, 0x4,
                                                    nullptr, 0, kQuadValues.data(), 4, true);
    struct Case {
        int32_t triangle;
        glm::vec3 point;
        glm::vec4 expected;
    };
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        {0, {-1, 5, -1}, kQuadValues[0]},          // a vertex, whatever its height
        {0, {-1, 0, 1}, kQuadValues[1]},
        {1, {1, 0, -1}, kQuadValues[3]},
        {0, {-third, 0, third}, {third, third, third, 0}},  // centroid
        {1, {0, 0, 0}, {0.5f, 0, 0.5f, 0}},                 // edge midpoint
        {-1, {0, 0, 0}, {0, 0, 0, 0}},                      // triangles the mesh does not have
        {2, {0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const glm::vec4 value = mesh->getVertexValue(c.triangle, c.point);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(value[k], c.expected[k], 1e-6f) << "triangle " << c.triangle << " component " << k;
        }
    }

    auto plain = core->createCollisionMeshFromArrays(kQuad.data(), 4, kQuadIndices.data(), 6, {1, 1, 1}, 0x1, 0x4,
                                                     nullptr, 0, nullptr, 0, true);
    EXPECT_EQ(plain->getVertexValue(0, {-1, 0, -1}), glm::vec4(0.0f));
}

TEST_F(CollisionMeshTest, DegenerateTriangleGivesTheThirdValue) {
    // Seen from above the triangle is a line: both weights are 0.
    const std::vector<glm::dvec3> wall = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    const std::vector<int32_t> indices = {0, 1, 2};
    auto mesh = core->createCollisionMeshFromArrays(wall.data(), 3, indices.data(), 3, {1, 1, 1}, 0x2, 0x4, nullptr,
                                                    0, kQuadValues.data(), 3, true);
    EXPECT_EQ(mesh->getVertexValue(0, {0, 0, 0}), kQuadValues[2]);
}

TEST_F(CollisionMeshTest, TrianglesAndNormals) {
    auto mesh = core->createCollisionMeshFromArrays(kQuad.data(), 4, kQuadIndices.data(), 6, {3, 1, 1}, 0x1, 0x4,
                                                    nullptr, 0, nullptr, 0, false);
    EXPECT_EQ(mesh->getTriangleCount(), 2);
    const auto corners = mesh->getTriangleVertices(1);
    EXPECT_EQ(corners[0], glm::vec3(-3, 0, -1));
    EXPECT_EQ(corners[1], glm::vec3(3, 0, 1));
    EXPECT_EQ(corners[2], glm::vec3(3, 0, -1));
    EXPECT_EQ(mesh->getTriangleNormal(0), glm::vec3(0, 1, 0));
    EXPECT_EQ(mesh->getTriangleNormal(1), glm::vec3(0, 1, 0));
}

TEST_F(CollisionMeshTest, MovesUntilMarkedHit) {
    auto mesh = core->createCollisionMeshFromArrays(kQuad.data(), 4, kQuadIndices.data(), 6, {1, 1, 1}, 0x101,
                                                    0x104, nullptr, 0, nullptr, 0, true);
    mesh->setPosition({1, 2, 3});
    EXPECT_EQ(mesh->getPosition(), glm::dvec3(1, 2, 3));
    EXPECT_FALSE(mesh->wasHit());
    mesh->markHit();
    mesh->setPosition({7, 7, 7});
    mesh->setRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    EXPECT_TRUE(mesh->wasHit());
    EXPECT_EQ(mesh->getPosition(), glm::dvec3(1, 2, 3));
    EXPECT_NEAR(std::abs(mesh->getRotation().w), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace qv::test
