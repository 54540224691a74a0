// The common unit texts are written into a copy of a car's setup limits.
#include "qvPhysicsQX/SetupUnits.h"

#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include "CarSetupLimits.pb.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

CarSetupDataLimits carLimits() {
    CarSetupDataLimits limits;
    for (int i = 0; i < 6; ++i) limits.add_dampers()->mutable_slow_bump()->set_unit("car");
    limits.mutable_aero()->mutable_front_wing_angle()->set_unit("car");
    limits.mutable_aero()->add_collar_positions()->set_unit("car");
    limits.mutable_mechanical_balance()->add_arbs()->set_unit("car");
    limits.mutable_mechanical_balance()->add_arbs()->set_unit("car");
    limits.set_use_single_compound(true);
    return limits;
}

std::vector<std::string> damperUnits(const CarSetupDataLimits& limits) {
    std::vector<std::string> result;
    for (const auto& damper : limits.dampers()) result.push_back(damper.slow_bump().unit());
    return result;
}

TEST(SetupUnits, ListsTakeTextsOnlyWhenTheUnitsListIsLongEnough) {
    CarSetupDataUnits units;
    for (int i = 0; i < 4; ++i) units.add_dampers()->set_slow_bump("u" + std::to_string(i));
    units.mutable_mechanical_balance()->add_arbs("Nm");  // one text for two bars
    CarSetupDataLimits limits = carLimits();
    applySetupUnits(limits, units);
    EXPECT_EQ(damperUnits(limits), std::vector<std::string>(6, "car"));
    EXPECT_EQ(limits.mechanical_balance().arbs(1).unit(), "car");

    for (int i = 4; i < 7; ++i) units.add_dampers()->set_slow_bump("u" + std::to_string(i));
    units.mutable_mechanical_balance()->add_arbs("Nm");
    applySetupUnits(limits, units);
    EXPECT_EQ(damperUnits(limits), (std::vector<std::string>{"u0", "u1", "u2", "u3", "u4", "u5"}));
    EXPECT_EQ(limits.dampers_size(), 6);
    EXPECT_EQ(limits.mechanical_balance().arbs(1).unit(), "Nm");
}

TEST(SetupUnits, AbsentUnitsClearSingularTextsAndAbsentLimitsAreCreated) {
    CarSetupDataUnits units;
    units.mutable_electronics()->set_tc1("level");
    units.set_use_single_compound("abc");
    CarSetupDataLimits limits = carLimits();
    applySetupUnits(limits, units);

    // No aero units: singular records get the empty text, the collar list stays.
    EXPECT_EQ(limits.aero().front_wing_angle().unit(), "");
    EXPECT_TRUE(limits.aero().has_rear_wing_angle());
    EXPECT_EQ(limits.aero().collar_positions(0).unit(), "car");

    // Electronics created in the copy, one record per setting holding only its unit.
    ASSERT_TRUE(limits.has_electronics());
    EXPECT_EQ(limits.electronics().tc1().unit(), "level");
    SetupSettingLimits onlyUnit;
    onlyUnit.set_unit("level");
    EXPECT_EQ(limits.electronics().tc1().SerializeAsString(), onlyUnit.SerializeAsString());
    EXPECT_TRUE(limits.electronics().has_ers_heat_charging());
    EXPECT_TRUE(limits.use_single_compound());
}

TEST(SetupUnits, LoadedOnlyWhenTheFileExists) {
    test::TempFolder folder;
    ResourceManager resources{{}};
    resources.addLooseFileRoot(folder.path());
    EXPECT_EQ(loadSetupUnits(resources), nullptr);

    CarSetupDataUnits units;
    units.mutable_fuel_strategy()->set_fuel("L");
    std::filesystem::create_directories(folder / setupUnitsPath().parent_path());
    test::writeFile(folder / setupUnitsPath(), units.SerializeAsString());
    const auto loaded = loadSetupUnits(resources);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->fuel_strategy().fuel(), "L");

    // A text that is not UTF-8 fails the whole file.
    test::writeFile(folder / setupUnitsPath(), std::string("\x3a\x03\x0a\x01\xff", 5));
    EXPECT_THROW(resources.loadMessage<CarSetupDataUnits>(setupUnitsPath(), true), ResourceException);
}

}  // namespace
}  // namespace qv
