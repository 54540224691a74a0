// How the physics car reads the numbers of a setup.
#include "qvPhysicsQX/CarSetupRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv {
namespace {

TEST(CarSetupRules, ListIndices) {
    struct Case {
        float level;
        std::optional<int32_t> index;
    };
    for (const Case& c : {
             Case{2.9f, 2},              // truncated
             Case{-0.5f, 0},             // truncated toward zero: the first entry
             Case{-1.0f, std::nullopt},  // the choice stays
             Case{12.0f, std::nullopt},  // one past the last of 12
             Case{11.99f, 11},
             Case{std::numeric_limits<float>::quiet_NaN(), std::nullopt},
         }) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(setupListIndex(c.level, 12), c.index);
    }
    EXPECT_EQ(setupListIndex(3.0f, 2), std::nullopt);  // compound 3 with two compounds loaded
    EXPECT_EQ(setupWholeNumber(1e20f), INT32_MAX);
}

TEST(CarSetupRules, DamperClicks) {
    EXPECT_EQ(damperCurveIndices(2.5f, 1.4f, 5), (std::pair<int32_t, int32_t>{2, 0}));
    EXPECT_EQ(damperCurveIndices(0.4f, 2.0f, 5), std::nullopt);  // index -1: both stay
    EXPECT_EQ(damperCurveIndices(2.0f, 6.0f, 5), std::nullopt);
    EXPECT_EQ(damperCurveIndices(5.0f, 5.0f, 5), (std::pair<int32_t, int32_t>{4, 4}));
    EXPECT_EQ(damperCurveIndices(std::numeric_limits<float>::infinity(), 1.0f, 5), std::nullopt);
}

TEST(CarSetupRules, EngineMapAndBrakeBias) {
    EXPECT_EQ(setupEngineMap(9.0f, 3), 2);
    EXPECT_EQ(setupEngineMap(1.7f, 3), 1);
    EXPECT_FLOAT_EQ(setupBrakeBias(70.0f, 0.5f, 0.65f), 0.65f);
    EXPECT_FLOAT_EQ(setupBrakeBias(40.0f, 0.5f, 0.65f), 0.5f);
    EXPECT_FLOAT_EQ(setupBrakeBias(58.0f, 0.5f, 0.65f), 0.58f);
}

TEST(CarSetupRules, CamberAndToe) {
    EXPECT_EQ(setupStaticCamber(16.0f, 1), 0.0f);
    EXPECT_FLOAT_EQ(setupStaticCamber(-15.0f, 1), -15.0f * kSetupDegreesToRadians);
    EXPECT_FLOAT_EQ(setupStaticCamber(-2.0f, 0), 2.0f * kSetupDegreesToRadians);  // left-hand sign turned
    EXPECT_FLOAT_EQ(setupStaticCamber(-2.0f, 3), -2.0f * kSetupDegreesToRadians);
    EXPECT_EQ(setupToeOutLinear(0.02f), 0.0f);
    EXPECT_EQ(setupToeOutLinear(-0.01f), -0.01f);
}

TEST(CarSetupRules, WingsByExactName) {
    EXPECT_EQ(setupWingAngle("FRONT", 3.0f, 7.0f), 3.0f);
    EXPECT_EQ(setupWingAngle("REAR", 3.0f, 7.0f), 7.0f);
    EXPECT_EQ(setupWingAngle("Front", 3.0f, 7.0f), std::nullopt);
    EXPECT_EQ(setupWingAngle("FRONT ", 3.0f, 7.0f), std::nullopt);
}

TEST(CarSetupRules, SetupChoice) {
    EXPECT_EQ(choosePhysicsCarSetup(true, true, true, "ai", "stock"), SetupChoice::Spawn);
    EXPECT_EQ(choosePhysicsCarSetup(false, true, true, "ai", "stock"), SetupChoice::Ai);
    EXPECT_EQ(choosePhysicsCarSetup(false, false, true, "", "stock"), SetupChoice::Stock);
    EXPECT_EQ(choosePhysicsCarSetup(false, false, false, "ai", ""), SetupChoice::None);
    EXPECT_EQ(chooseGameCarSetup(false, false, "wet", 0.2f, "stock"), SetupChoice::Wet);
    EXPECT_EQ(chooseGameCarSetup(false, false, "wet", 0.19f, "stock"), SetupChoice::Stock);
    EXPECT_EQ(chooseGameCarSetup(true, true, "wet", 1.0f, "stock"), SetupChoice::Spawn);
}

}  // namespace
}  // namespace qv
