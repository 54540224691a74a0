#include "qvPhysicsQX/DynamicController.h"

#include "qvCommon/Curve.h"
#include "qvPhysicsQX/PhysicsException.h"

#include "support/CapturedLog.h"
#include "support/TextMessage.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

using test::parse;

// Curves by path, read through the physics' lookup table: "ramp" is y = x on 0..100,
// "double" is y = 2x on -100..100, "empty" has no point.
ControllerCurveLoader testCurves() {
    return [](const std::string& path) -> std::optional<ControllerCurve> {
        static const std::map<std::string, std::vector<std::pair<float, float>>> kCurves{
            {"ramp", {{0.0f, 0.0f}, {100.0f, 100.0f}}},
            {"double", {{-100.0f, -200.0f}, {100.0f, 200.0f}}},
            {"empty", {}},
        };
        const auto found = kCurves.find(path);
        if (found == kCurves.end()) return std::nullopt;
        Curve curve;
        for (const auto& [x, y] : found->second) curve.addPoint(x, y);
        return ControllerCurve{[curve](float x) { return curve.getValue(x); }, curve.getCount()};
    };
}

TEST(StageSmootherTest, MovesAShareOfTheWayGivenByTheFilterGain) {
    struct Case {
        float filterGain;
        float expected;  // after one step from 0 toward 1
    };
    const Case cases[] = {
        {0.0f, 1.0f},         // the default takes the value at once
        {0.25f, 1.0f},        // the factor is held to 1
        {0.5f, 2.0f / 3.0f},  // two thirds of the way
        {1.0f, 0.0f},         // holds
        {2.0f, 0.0f},         // holds rather than moving away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filterGain);
        StageSmoother smoother(c.filterGain, 0.0f);
        EXPECT_NEAR(smoother.update(1.0f), c.expected, 1e-5f);
    }
    StageSmoother holding(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(holding.update(0.0005f), 0.0005f) << "a change below 0.001 is taken at once";
}

TEST(DynamicControllerTest, CombinesStagesInOrderAndLimitsAfterEachStage) {
    auto inputs = [](DynamicControllerStageData::Input input) {
        return input == DynamicControllerStageData::Speed ? 30.0f : 0.0f;
    };
    struct Case {
        const char* stages;
        float expected;
    };
    const Case cases[] = {
        {R"(stages { inputVar: Const combinatorMode: Add constValue: 2 }
            stages { inputVar: Speed combinatorMode: Mult lut: "double" })", 120.0f},
        // The running result starts at 0, so a leading Mult gives 0.
        {R"(stages { inputVar: Speed combinatorMode: Mult lut: "ramp" })", 0.0f},
        // An undefined mode discards everything before it.
        {R"(stages { inputVar: Speed combinatorMode: Add lut: "ramp" }
            stages { inputVar: Const constValue: 5 }
            stages { inputVar: Const combinatorMode: Add constValue: 1 })", 1.0f},
        // The upper limit is tested first: with up 0 and down 5 a positive result becomes 0.
        {R"(stages { inputVar: Speed combinatorMode: Add lut: "ramp" upLimit: 0 downLimit: 5 })", 0.0f},
        {R"(stages { inputVar: Const combinatorMode: Add constValue: -3 upLimit: 0 downLimit: 5 })", 5.0f},
        {R"(stages { inputVar: Speed combinatorMode: Add lut: "ramp" upLimit: 10 downLimit: -10 })", 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stages);
        DynamicController controller(parse<DynamicControllerData>(c.stages), testCurves());
        EXPECT_FLOAT_EQ(controller.step(inputs), c.expected);
    }
    // Numbers outside the enums: an unknown mode leaves the result as it was, an unknown
    // input feeds 0 into the curve.
    auto unknown = parse<DynamicControllerData>(R"(
        stages { inputVar: Const combinatorMode: Add constValue: 4 }
        stages { inputVar: Const combinatorMode: Add constValue: 100 }
        stages { inputVar: Speed combinatorMode: Add lut: "double" })");
    unknown.mutable_stages(1)->set_combinatormode(static_cast<DynamicControllerStageData::Mode>(9));
    unknown.mutable_stages(2)->set_inputvar(static_cast<DynamicControllerStageData::Input>(8));
    EXPECT_FLOAT_EQ(DynamicController(unknown, testCurves()).step(inputs), 4.0f);

    DynamicController none(DynamicControllerData(), testCurves());
    EXPECT_EQ(none.step(inputs), 0.0f) << "a chain without stages gives 0";
}

TEST(DynamicControllerTest, SmoothsEachStageFromItsCurrentValue) {
    DynamicController controller(parse<DynamicControllerData>(R"(
        stages { inputVar: Const combinatorMode: Add constValue: 3 filterGain: 0.5 currentValue: 0 })"),
                                 testCurves());
    EXPECT_NEAR(controller.step({}), 2.0f, 1e-5f);
    EXPECT_NEAR(controller.step({}), 2.0f + 1.0f * 2.0f / 3.0f, 1e-5f);
}

TEST(DynamicControllerTest, RefusesUndefinedInputsAndStagesWithoutAUsableCurve) {
    const char* refused[] = {
        "stages { combinatorMode: Add constValue: 1 }",                 // all defaults: undefined input
        R"(stages { inputVar: Gas combinatorMode: Add })",              // no curve
        R"(stages { inputVar: Gas combinatorMode: Add lut: "empty" })",  // a curve without points
        R"(stages { inputVar: Gas combinatorMode: Add lut: "missing" })",
    };
    for (const char* stages : refused) {
        SCOPED_TRACE(stages);
        EXPECT_THROW(DynamicController(parse<DynamicControllerData>(stages), testCurves()), PhysicsException);
    }
    test::CapturedLog log;
    DynamicController kept(parse<DynamicControllerData>(R"(name: "ebb" stages { inputVar: Const constValue: 1 })"),
                           testCurves());
    EXPECT_EQ(kept.stageCount(), 1u) << "an undefined mode is reported and kept";
    EXPECT_FALSE(log.messages().empty());
}

TEST(WingControllerTest, AlwaysLimitsTheAngleAndReadsZeroWithoutACurve) {
    auto inputs = [](WingControllerData::Input input) { return input == WingControllerData::Speed ? 20.0f : 0.0f; };
    WingControllerData add = parse<WingControllerData>(R"(combinator_mode: Add input: Speed lut: "ramp"
                                                           up_limit: 30 down_limit: -5)");
    WingControllerData zeroLimits = parse<WingControllerData>(R"(combinator_mode: Add input: Speed lut: "ramp")");
    WingControllerData noCurve = parse<WingControllerData>(R"(combinator_mode: Mult input: Speed
                                                               up_limit: 30 down_limit: -30)");
    google::protobuf::RepeatedPtrField<WingControllerData> stages;
    *stages.Add() = add;
    EXPECT_FLOAT_EQ(WingController(stages, testCurves()).step(5.0f, inputs), 25.0f);
    *stages.Add() = zeroLimits;
    EXPECT_FLOAT_EQ(WingController(stages, testCurves()).step(5.0f, inputs), 0.0f)
        << "limits of 0 force the angle to 0";
    stages.Clear();
    *stages.Add() = noCurve;
    EXPECT_FLOAT_EQ(WingController(stages, testCurves()).step(5.0f, inputs), 0.0f);
}

TEST(DownforceControllerTest, ChangesTheNamedQuantityWithinItsLimits) {
    google::protobuf::RepeatedPtrField<DownforceControllerData> stages;
    *stages.Add() = parse<DownforceControllerData>(R"(combinator_mode: AddH input: Speed lut: "ramp"
                                                       up_limit: 60 down_limit: 0)");
    *stages.Add() = parse<DownforceControllerData>(R"(combinator_mode: MultClGain input: Speed lut: "ramp"
                                                       up_limit: 100 down_limit: 0)");
    *stages.Add() = parse<DownforceControllerData>(R"(input: Speed lut: "ramp" up_limit: 0 down_limit: 0)");
    DownforceController controller(stages, testCurves());
    DownforceState state{40.0f, 0.5f, 1.5f};
    controller.step(state, [](DownforceControllerData::Input input) {
        return input == DownforceControllerData::Speed ? 30.0f : 0.0f;
    });
    EXPECT_FLOAT_EQ(state.height, 60.0f);
    EXPECT_FLOAT_EQ(state.clGain, 45.0f);
    EXPECT_FLOAT_EQ(state.yawGain, 0.5f) << "an undefined mode changes nothing";
}

}  // namespace
}  // namespace qv
