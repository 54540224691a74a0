#include "qvPhysicsQX/DynamicControllerStage.h"

#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include "../support/CapturedLog.h"
#include "../support/FileTestSupport.h"

#include "CarData.pb.h"
#include "Math.pb.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

class DynamicControllerStageTest : public ::testing::Test {
protected:
    DynamicControllerStageTest() {
        resources.addLooseFileRoot(folder.path());
        writeCurve("aero/ramp.curve", {{0.0f, 0.0f}, {100.0f, 100.0f}});   // y = x on 0..100
        writeCurve("aero/step.curve", {{-1.0f, 5.0f}, {0.0f, 7.0f}, {1.0f, 9.0f}});
    }

    void writeCurve(const std::string& name, const std::vector<std::pair<float, float>>& points) {
        CurveDataEx data;
        for (const auto& [t, value] : points) {
            auto* point = data.add_points();
            point->set_t(t);
            point->set_value(value);
        }
        test::writeFile(folder.path() / name, data.SerializeAsString());
    }

    static DownforceControllerData downforce(DownforceControllerData::Input input, float filter,
                                             const std::string& lut = "aero/ramp.curve") {
        DownforceControllerData data;
        data.set_input(input);
        data.set_combinator_mode(DownforceControllerData::AddH);
        data.set_filter(filter);
        data.set_up_limit(50.0f);
        data.set_down_limit(-5.0f);
        data.set_lut(lut);
        return data;
    }

    test::TempFolder folder;
    ResourceManager resources{{}};
};

TEST_F(DynamicControllerStageTest, BuiltFromItsMessage) {
    const DynamicControllerStage stage(resources, downforce(DownforceControllerData::Speed, 0.7f));
    EXPECT_EQ(stage.value(), 0.0f);
    EXPECT_EQ(stage.upLimit(), 50.0f);
    EXPECT_EQ(stage.downLimit(), -5.0f);
    EXPECT_EQ(stage.combinatorMode(), DownforceControllerData::AddH);
    EXPECT_EQ(stage.input(), DownforceControllerData::Speed);
    EXPECT_FLOAT_EQ(stage.filterRate(), (1.0f - 0.7f) * 1.3333334f / 0.003f);
    EXPECT_EQ(stage.lut().getCount(), 2u);
}

TEST_F(DynamicControllerStageTest, FilterSetsHowFarEachUpdateMoves) {
    struct Case {
        float filter;
        float first, second;  // values after one and two updates towards 30
        const char* what;
    };
    const Case cases[] = {
        {0.5f, 20.0f, 26.666668f, "two thirds of the way each time"},
        {0.25f, 30.0f, 30.0f, "follows at once"},
        {0.0f, 30.0f, 30.0f, "k held to 1"},
        {1.0f, 0.0f, 0.0f, "frozen"},
    };
    AeroControllerInputs inputs;
    inputs.speed = 30.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DynamicControllerStage stage(resources, downforce(DownforceControllerData::Speed, c.filter));
        stage.evaluate(inputs);
        EXPECT_FLOAT_EQ(stage.value(), c.first);
        stage.evaluate(inputs);
        EXPECT_FLOAT_EQ(stage.value(), c.second);
    }
}

TEST_F(DynamicControllerStageTest, TargetWithinAThousandthIsTakenExactly) {
    DynamicControllerStage stage(resources, downforce(DownforceControllerData::Speed, 0.9f));
    AeroControllerInputs inputs;
    inputs.speed = 0.0009f;
    stage.evaluate(inputs);
    EXPECT_EQ(stage.value(), 0.0009f);
    inputs.speed = 0.0029f;  // 0.002 away: moves by 0.13333 of the gap
    stage.evaluate(inputs);
    EXPECT_FLOAT_EQ(stage.value(), 0.0009f + 0.002f * (0.1f * 1.3333334f));
}

TEST_F(DynamicControllerStageTest, EachInputReadsItsQuantity) {
    AeroControllerInputs inputs;
    inputs.brake = 1.0f;
    inputs.gas = 2.0f;
    inputs.latG = 3.0;
    inputs.lonG = 4.0;
    inputs.steer = 5.0f;
    inputs.speed = 6.0f;
    inputs.susTravelLR = 0.012;  // m
    inputs.susTravelRR = 0.034;

    const std::pair<DownforceControllerData::Input, float> downforceCases[] = {
        {DownforceControllerData::UndefinedInput, 0.0f}, {DownforceControllerData::Brake, 1.0f},
        {DownforceControllerData::Gas, 2.0f},            {DownforceControllerData::Yaw, 0.0f},
        {DownforceControllerData::LatG, 3.0f},           {DownforceControllerData::LonG, 4.0f},
        {DownforceControllerData::Steer, 5.0f},          {DownforceControllerData::Speed, 6.0f},
        {DownforceControllerData::SusTravelLR, 12.0f},   {DownforceControllerData::SusTravelRR, 34.0f},
        {static_cast<DownforceControllerData::Input>(42), 0.0f},
    };
    for (const auto& [input, expected] : downforceCases) {
        SCOPED_TRACE(input);
        DynamicControllerStage stage(resources, downforce(input, 0.0f));
        EXPECT_FLOAT_EQ(stage.inputValue(inputs), expected);
        stage.evaluate(inputs);
        EXPECT_FLOAT_EQ(stage.value(), expected);  // through y = x
    }

    const std::pair<WingControllerData::Input, float> wingCases[] = {
        {WingControllerData::UndefinedInput, 0.0f}, {WingControllerData::Brake, 1.0f},
        {WingControllerData::Gas, 2.0f},            {WingControllerData::LatG, 3.0f},
        {WingControllerData::LonG, 4.0f},           {WingControllerData::Steer, 5.0f},
        {WingControllerData::Speed, 6.0f},          {WingControllerData::SusTravelLR, 12.0f},
        {WingControllerData::SusTravelRR, 34.0f},   {static_cast<WingControllerData::Input>(9), 0.0f},
    };
    for (const auto& [input, expected] : wingCases) {
        SCOPED_TRACE(input);
        WingControllerData data;
        data.set_input(input);
        data.set_combinator_mode(WingControllerData::Add);
        data.set_lut("aero/ramp.curve");
        const DynamicControllerStage stage(resources, data);
        EXPECT_FLOAT_EQ(stage.inputValue(inputs), expected);
    }
}

TEST_F(DynamicControllerStageTest, YawStageFollowsTheCurveAtZero) {
    DynamicControllerStage stage(resources, downforce(DownforceControllerData::Yaw, 0.0f, "aero/step.curve"));
    AeroControllerInputs inputs;
    inputs.latG = 1.0;
    stage.evaluate(inputs);
    EXPECT_EQ(stage.value(), 7.0f);
}

TEST_F(DynamicControllerStageTest, UndefinedInputAndModeAreLoggedAndKept) {
    test::CapturedLog log;
    DownforceControllerData data = downforce(DownforceControllerData::UndefinedInput, 0.0f, "aero/step.curve");
    data.set_combinator_mode(DownforceControllerData::UndefinedMode);
    DynamicControllerStage stage(resources, data);
    WingControllerData wing;
    wing.set_lut("aero/step.curve");
    const DynamicControllerStage wingStage(resources, wing);

    const std::vector<std::pair<int32_t, std::string>> expected = {
        {spdlog::level::err, "INPUT UNDEFINED FOR DYNAMIC DOWNFORCE CONTROLLER STAGE "},
        {spdlog::level::err, "COMBINATOR MODE UNDEFINED  FOR DYNAMIC DOWNFORCE CONTROLLER STAGE"},
        {spdlog::level::err, "INPUT UNDEFINED FOR DYNAMIC WING CONTROLLER STAGE "},
        {spdlog::level::err, "COMBINATOR MODE UNDEFINED  FOR DYNAMIC WING CONTROLLER STAGE"},
    };
    EXPECT_EQ(log.messagesOf("physics"), expected);
    stage.evaluate(AeroControllerInputs{});
    EXPECT_EQ(stage.value(), 7.0f);
}

TEST_F(DynamicControllerStageTest, CurveThatCannotBeLoadedFailsTheStage) {
    for (const char* lut : {"", "aero/missing.curve"}) {
        SCOPED_TRACE(lut);
        EXPECT_THROW(DynamicControllerStage(resources, downforce(DownforceControllerData::Gas, 0.0f, lut)),
                     ResourceException);
    }
}

}  // namespace
}  // namespace qv
