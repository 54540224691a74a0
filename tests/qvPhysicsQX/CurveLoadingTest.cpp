#include "qvPhysicsQX/CurveLoading.h"

#include "qvCommon/Curve.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include "../support/ExpectError.h"
#include "../support/FileTestSupport.h"

#include "Math.pb.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

DECLARE_bool(cars_hot_reload);

namespace qv {
namespace {

using Points = std::vector<std::pair<float, float>>;

class CurveLoadingTest : public ::testing::Test {
protected:
    CurveLoadingTest() { resources.addLooseFileRoot(folder.path()); }

    void writeCurve(const std::string& name, const Points& points) {
        CurveDataEx data;
        for (const auto& [t, value] : points) {
            CurveDataEx::Point* point = data.add_points();
            point->set_t(t);
            point->set_value(value);
            point->mutable_anchor_left()->set_x(99.0f);  // anchors are not part of the curve
        }
        test::writeFile(folder.path() / name, data.SerializeAsString());
    }

    static Points pointsOf(const Curve& curve) {
        Points points;
        for (size_t i = 0; i < curve.getCount(); ++i) points.emplace_back(curve.getXValues()[i], curve.getYValues()[i]);
        return points;
    }

    gflags::FlagSaver flags;
    test::TempFolder folder;
    ResourceManager resources{{}};
};

TEST_F(CurveLoadingTest, ReplacesThePointsInFileOrder) {
    // Unsorted and repeated keys are kept as the file has them.
    const Points file = {{3.0f, 30.0f}, {1.0f, 10.0f}, {1.0f, 11.0f}, {-2.5f, 0.5f}};
    writeCurve("brake.curve", file);
    Curve curve;
    curve.addPoint(100.0f, 100.0f);
    loadCurveFromFile(resources, curve, L"brake.curve");
    EXPECT_EQ(pointsOf(curve), file);
}

TEST_F(CurveLoadingTest, FileWithoutPointsEmptiesTheCurve) {
    writeCurve("empty.curve", {});
    Curve curve;
    curve.addPoint(1.0f, 2.0f);
    loadCurveFromFile(resources, curve, L"empty.curve");
    EXPECT_EQ(curve.getCount(), 0u);
    EXPECT_EQ(curve.getValue(1.0f), 0.0f);
}

TEST_F(CurveLoadingTest, FailedLoadKeepsThePreviousPoints) {
    test::writeFile(folder.path() / "broken.curve", std::string("\xff\xff\xff\xff", 4));
    Curve curve;
    curve.addPoint(1.0f, 2.0f);
    EXPECT_EQ(test::errorOf<ResourceException>([&] { loadCurveFromFile(resources, curve, L"broken.curve"); }),
              "Couldn't parse message from data");
    EXPECT_THROW(loadCurveFromFile(resources, curve, L"missing.curve"), ResourceException);
    EXPECT_EQ(test::errorOf<ResourceException>([&] { loadCurveFromFile(resources, curve, L""); }),
              "Trying to load a message with an empty path");
    EXPECT_EQ(pointsOf(curve), (Points{{1.0f, 2.0f}}));
}

TEST_F(CurveLoadingTest, CacheIsReusedOnlyWhileSomeoneHoldsTheMessage) {
    FLAGS_cars_hot_reload = false;
    writeCurve("map.curve", {{0.0f, 1.0f}});
    Curve curve;
    loadCurveFromFile(resources, curve, L"map.curve");

    // The loader keeps no reference, so the next load reads the changed file.
    writeCurve("map.curve", {{0.0f, 2.0f}});
    loadCurveFromFile(resources, curve, L"map.curve");
    EXPECT_EQ(pointsOf(curve), (Points{{0.0f, 2.0f}}));

    // While another holder keeps the message, the cached copy is used.
    const std::shared_ptr<CurveDataEx> holder = resources.loadMessage<CurveDataEx>(L"map.curve");
    writeCurve("map.curve", {{0.0f, 3.0f}});
    loadCurveFromFile(resources, curve, L"map.curve");
    EXPECT_EQ(pointsOf(curve), (Points{{0.0f, 2.0f}}));

    // Hot reload reads the file even while the message is held.
    FLAGS_cars_hot_reload = true;
    loadCurveFromFile(resources, curve, L"map.curve");
    EXPECT_EQ(pointsOf(curve), (Points{{0.0f, 3.0f}}));
}

}  // namespace
}  // namespace qv
