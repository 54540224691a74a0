#include "PhysicsCoreFixture.h"
#include "support/CapturedLog.h"

#include "qvPhysicsCoreODE/HeightFieldODE.h"
#include "qvPhysicsCoreODE/HeightFieldODENew.h"

#include <cmath>
#include <limits>
#include <vector>

namespace qv::test {
namespace {

// A slope: raw height = x, so the surface rises 1 m per sample along x (with scale 1).
class SlopeHeights : public HeightfieldDataCallback {
public:
    double getHeight(int32_t x, int32_t) override { return static_cast<double>(x); }
};

// Remembers the cell asked for.
class RecordingSurfaces : public HeightfieldSurfaceCallback {
public:
    explicit RecordingSurfaces(int32_t* lastX, int32_t* lastZ) : lastX(lastX), lastZ(lastZ) {}
    const SurfaceDef* getSurfaceAt(int32_t x, int32_t z) override {
        *lastX = x;
        *lastZ = z;
        return &surface;
    }

private:
    int32_t* lastX;
    int32_t* lastZ;
    SurfaceDef surface;
};

class HeightFieldTest : public PhysicsCoreTestBase {
protected:
    RayCastResult castDown(const glm::dvec3& origin) {
        RayCastResult result;
        return core->rayCastWithLength(result, origin, {0, -1, 0}, 50.0, 0, false);
    }

    std::unique_ptr<HeightFieldODENew> makeSlope(const glm::dvec3& position, int32_t* lastX, int32_t* lastZ) {
        // 101 samples over 100 m: samples 1 m apart; terrain tile bits.
        return core->createHeightFieldNew(std::make_unique<SlopeHeights>(),
                                          std::make_unique<RecordingSurfaces>(lastX, lastZ), 100.0, 101, 10.0, 1, 276,
                                          1, position, 1.0f, 0.0f);
    }
};

TEST_F(HeightFieldTest, SurfaceCellUnderAPositionIsClampedIntoTheGrid) {
    int32_t lastX = -1;
    int32_t lastZ = -1;
    auto field = makeSlope({0, 0, 0}, &lastX, &lastZ);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x;
        int32_t cell;
    } cases[] = {
        {-50.0, 0},     // near edge
        {49.99, 100},   // last cell
        {50.0, 100},    // far edge: cell 101 clamped
        {-60.0, 0},     // outside, before the grid
        {0.0, 50},      // cells are size / samples wide, not the sample spacing
        {1e30, 100},    // far away: clamped without overflowing the index
        {-1e30, 0},
        {nan, 0},       // an invalid position still gives a cell of the grid
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        lastX = -1;
        field->getSurface({c.x, 0.0, c.x});
        EXPECT_EQ(lastX, c.cell);
        EXPECT_EQ(lastZ, c.cell);
    }
}

TEST_F(HeightFieldTest, CallbackFieldCollidesOnlyWhileEnabled) {
    int32_t lastX = 0;
    int32_t lastZ = 0;
    auto field = makeSlope({200, 0, 100}, &lastX, &lastZ);
    const glm::dvec3 above{210.0, 100.0, 100.0};  // over sample 60 along x, above the whole slope
    EXPECT_FALSE(castDown(above).hit);

    field->enable();
    field->enable();  // a second enable does not add the geom twice
    EXPECT_EQ(geomCount(core->getQuadTreeSpace(1)), 1);
    const RayCastResult result = castDown(above);
    ASSERT_TRUE(result.hit);
    EXPECT_EQ(result.object, field.get());
    EXPECT_NEAR(result.position.y, 60.0, 1e-6);  // sample 60 of a 1 m per sample slope

    field->disable();
    field->disable();
    EXPECT_EQ(geomCount(core->getQuadTreeSpace(1)), 0);
    EXPECT_FALSE(castDown(above).hit);
}

TEST_F(HeightFieldTest, ShortSamplesCollideFromCreationWithOneSurface) {
    std::vector<int16_t> heights(11 * 11, 250);  // 2.5 m with scale 0.01
    SurfaceDef grass;
    grass.surfaceType = 3;
    auto field = core->createHeightField(heights.data(), 20.0, 11, 5.0, 0x1, 0xffff, grass, 0, {100, 0, 50}, 0.01f,
                                         1.0f);
    EXPECT_TRUE(field->isEnabled());
    const RayCastResult result = castDown({103, 10, 52});
    ASSERT_TRUE(result.hit);
    EXPECT_EQ(result.object, field.get());
    EXPECT_NEAR(result.position.y, 3.5, 1e-5);
    EXPECT_FALSE(castDown({0, 10, 0}).hit);  // outside the field

    field->disable();  // stays in the space until destroyed
    EXPECT_TRUE(castDown({103, 10, 52}).hit);

    const SurfaceDef* here = field->getSurface({100, 0, 50});
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(here->surfaceType, 3);
    EXPECT_EQ(field->getSurface({-1e6, 0, 1e6}), here);

    field.reset();
    EXPECT_EQ(geomCount(core->getQuadTreeSpace(0)), 0);
}

TEST_F(HeightFieldTest, FloatSamplesAreCopied) {
    SurfaceDef gravel;
    gravel.surfaceType = 4;
    std::unique_ptr<HeightFieldODENew> field;
    {
        std::vector<float> heights(5 * 5, 2.0f);
        field = core->createHeightFieldNew(heights.data(), gravel, 8.0, 5, 3.0, 0x1, 0xffff, 0, {0, 0, 0}, 1.0f,
                                           0.5f);
    }
    field->enable();
    const RayCastResult result = castDown({1, 10, 1});
    ASSERT_TRUE(result.hit);
    EXPECT_NEAR(result.position.y, 2.5, 1e-5);
    EXPECT_EQ(field->getSurface({1, 0, 1})->surfaceType, 4);
}

TEST_F(HeightFieldTest, MovingOrTurningIsRefusedWithAWarning) {
    std::vector<int16_t> heights(3 * 3, 0);
    auto plain = core->createHeightField(heights.data(), 4.0, 3, 1.0, 0x1, 0xffff, SurfaceDef{}, 0, {5, 1, 5}, 1.0f,
                                         0.0f);
    auto fromArray = core->createHeightFieldNew(std::vector<float>(9, 0.0f).data(), SurfaceDef{}, 4.0, 3, 1.0, 0x1,
                                                0xffff, 0, {5, 1, 5}, 1.0f, 0.0f);
    ICollisionObject* fields[] = {plain.get(), fromArray.get()};
    const dGeomID geoms[] = {plain->getGeom(), fromArray->getGeom()};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CapturedLog log;
        fields[i]->setPosition({9, 9, 9});
        fields[i]->setRotation(glm::quat(0.0f, 1.0f, 0.0f, 0.0f));
        const auto lines = log.messagesOf("physics");
        ASSERT_EQ(lines.size(), 2u);
        for (const auto& [level, message] : lines) {
            EXPECT_EQ(level, static_cast<int32_t>(spdlog::level::warn));
            EXPECT_EQ(message, "Trying to set transform of heightfield - ignoring");
        }
        const dReal* position = dGeomGetPosition(geoms[i]);
        EXPECT_EQ(position[0], 5.0);
        EXPECT_EQ(position[1], 1.0);
        // Reported at the origin, unturned.
        EXPECT_EQ(fields[i]->getPosition(), glm::dvec3(0.0));
        EXPECT_EQ(fields[i]->getRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_FALSE(fields[i]->wasHit());
    }
}

}  // namespace
}  // namespace qv::test
