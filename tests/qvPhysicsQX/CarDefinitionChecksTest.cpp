#include "qvPhysicsQX/CarDefinitionChecks.h"

#include "qvPhysicsQX/PhysicsException.h"

#include "support/CapturedLog.h"
#include "support/ExpectError.h"
#include "support/TextMessage.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace qv {
namespace {

using test::errorOf;

using test::parse;

TEST(CarDefinitionChecksTest, ElectronicsRefuseUnknownAbsChannelsAndEqualEdlSpans) {
    struct Case {
        const char* electronics;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {"ABS { channels: 3 }", "ERROR: [ABS_V2] CHANNELS value 3 is not valid, only 1, 2 and 4 supported"},
        {"ABS { channels: 5 }", "ERROR: [ABS_V2] CHANNELS value 5 is not valid, only 1, 2 and 4 supported"},
        {"ABS { channels: 4 }", nullptr},
        {"ABS { channels: 0 }", nullptr},  // builds an ABS that changes no brake torque
        {"ABS { channels: -2 }", nullptr},
        // Both spans equal: the overrun is tested first.
        {"EDL { }", "MAX_SPIN_COAST has same value as DEAD_ZONE_COAST, it should be bigger"},
        {"EDL { maxspincoast: 1 }", "MAX_SPIN_POWER has same value as DEAD_ZONE_POWER, it should be bigger"},
        {"EDL { maxspincoast: 1 maxspinpower: 0.5 deadzonepower: 0.8 }", nullptr},  // below is accepted
        {"TC { } ESP { }", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.electronics);
        const ElectronicsData electronics = parse<ElectronicsData>(c.electronics);
        if (c.error) {
            EXPECT_EQ(errorOf<PhysicsException>([&] { checkElectronics(electronics); }), c.error);
        } else {
            EXPECT_NO_THROW(checkElectronics(electronics));
        }
    }
    test::CapturedLog log;
    EXPECT_THROW(checkElectronics(parse<ElectronicsData>("EDL { maxspincoast: 1 }")), PhysicsException);
    EXPECT_TRUE(log.contains("wheelSpeedGainPower is Nan, set to 0"));
}

TEST(CarDefinitionChecksTest, ErsNeedsRearControllersAndEnoughFrontOnesForFrontMotors) {
    EXPECT_EQ(errorOf<PhysicsException>([] { checkErs(ERSData()); }), "Error, no ctrl_ers_*.ini controllers found\n");
    const ERSData fewerFront = parse<ERSData>(
        "hasFrontMotors: true powerControllersRear { } powerControllersRear { } powerControllersFront { }");
    EXPECT_EQ(errorOf<PhysicsException>([&] { checkErs(fewerFront); }),
              "ERROR: For ERS with front motors, there needs to be the same amount of controllers present for "
              "front and rear");
    EXPECT_NO_THROW(checkErs(parse<ERSData>(
        "hasFrontMotors: true powerControllersRear { } powerControllersFront { } powerControllersFront { }")));
    EXPECT_NO_THROW(checkErs(parse<ERSData>("powerControllersRear { } powerControllersRear { }")));
}

TEST(CarDefinitionChecksTest, AeroNeedsItsMapsForDownforceAndKeepsControllersOnTheFirstFourElements) {
    struct Case {
        const char* aero;
        const char* error;
    };
    const Case cases[] = {
        {"downforces { }", "Missing Drag map"},
        {R"(downforces { } drag: "d.surface3d" rear_lift: "r.surface3d")", "Missing front lift map"},
        {R"(downforces { } drag: "d.surface3d" front_lift: "f.surface3d")", "Missing rear lift map"},
        {"wings { }", nullptr},  // no downforce element needs no map
        {R"(drag: "d" front_lift: "f" rear_lift: "r" downforces { } downforces { } downforces { } downforces { }
            downforces { downforce_controllers { } })",
         "DYNAMIC CONTROLLER  DOWNFORCE OUT OF RANGE"},
        {R"(drag: "d" front_lift: "f" rear_lift: "r" downforces { } downforces { } downforces { }
            downforces { downforce_controllers { } } downforces { })",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aero);
        const AeroData aero = parse<AeroData>(c.aero);
        if (c.error) {
            test::CapturedLog log;
            EXPECT_EQ(errorOf<PhysicsException>([&] { checkAero(aero, nullptr); }), c.error);
            EXPECT_FALSE(log.messages().empty()) << "each refusal is logged as an error too";
        } else {
            EXPECT_NO_THROW(checkAero(aero, nullptr));
        }
    }
    test::CapturedLog log;
    (void)errorOf<PhysicsException>([&] { checkAero(parse<AeroData>(cases[4].aero), nullptr); });
    EXPECT_TRUE(log.contains("DYNAMIC CONTROLLER  DOWNFORCE OUT OF RANGE 4"));
}

TEST(CarDefinitionChecksTest, OnlyUsedDrsConnectionsMustHaveAKnownMode) {
    const AeroData aero = parse<AeroData>("wings { } wings { } fins { }");
    DRSData drs = parse<DRSData>("wing_connections { connected_wing: 4 } wing_connections { connected_wing: 3 }");
    drs.mutable_wing_connections(0)->set_mode(static_cast<DRSWingConnectionMode>(7));  // past the last wing
    EXPECT_NO_THROW(checkAero(aero, &drs));
    drs.mutable_wing_connections(1)->set_mode(static_cast<DRSWingConnectionMode>(2));
    EXPECT_EQ(errorOf<PhysicsException>([&] { checkAero(aero, &drs); }),
              "ERROR: Unknown DRS mode  for wing connection WING_CONNECTION1");
}

TEST(CarDefinitionChecksTest, ActiveDampersNeedAllTwelveCharacteristics) {
    const std::string axle = "base { poly3 { } } heave { poly5 { } } roll { piece_wise { } } pitch { poly3 { } } "
                             "max { damper_lut_data { } } min { poly3 { } }";
    EXPECT_NO_THROW(checkDampersController(SuspensionsData()));
    EXPECT_NO_THROW(checkDampersController(
        parse<SuspensionsData>("dampers_controller { front { " + axle + " } rear { " + axle + " } }")));
    const std::string refused[] = {
        "dampers_controller { front { " + axle + " } }",
        "dampers_controller { front { " + axle + " } rear { base { poly3 { } } } }",
        // A characteristic that is there but holds no member.
        "dampers_controller { front { " + axle + " } rear { base { poly3 { } } heave { poly5 { } } "
        "roll { piece_wise { } } pitch { } max { damper_lut_data { } } min { poly3 { } } } }",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf<PhysicsException>([&] { checkDampersController(parse<SuspensionsData>(text)); }),
                  "Damper variant not defined");
    }
}

TEST(CarDefinitionChecksTest, SuspensionKindIsTheLastOneCheckedAndAMissingKindIsAnError) {
    struct Case {
        const char* geometry;  // used for both axles
        int wheel;
        SuspensionKind expected;
    };
    const Case cases[] = {
        {"dW_data { }", 0, SuspensionKind::doubleWishbone},
        {"strut { }", 1, SuspensionKind::strut},
        {"strut { } dW_data { }", 2, SuspensionKind::doubleWishbone},
        {"dw_coil_data { } multi_link_new_data { }", 3, SuspensionKind::doubleWishboneCoilover},
        {"dW_data { } axle { }", 2, SuspensionKind::axle},
        {"dW_data { } axle { }", 0, SuspensionKind::doubleWishbone},  // the axle only counts at the rear
        {"trailing_arm_data { } axle { }", 3, SuspensionKind::trailingArm},
        {"strut_ml { } strut { }", 1, SuspensionKind::strutMultilink},
        {"multi_link_data { }", 0, SuspensionKind::multilink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geometry);
        SuspensionsData suspensions;
        *suspensions.mutable_suspension_geometry_front() = parse<SuspensionGeometryData>(c.geometry);
        *suspensions.mutable_suspension_geometry_rear() = parse<SuspensionGeometryData>(c.geometry);
        EXPECT_EQ(suspensionKindForWheel(suspensions, c.wheel), c.expected);
    }

    const SuspensionsData frontAxle = parse<SuspensionsData>(
        "suspension_geometry_front { axle { } } suspension_geometry_rear { axle { } }");
    EXPECT_EQ(errorOf<PhysicsException>([&] { suspensionKindForWheel(frontAxle, 1); }),
              "ERROR: Cannot create suspension type: 2  for wheel:1");
    const SuspensionsData noKind = parse<SuspensionsData>("suspension_geometry_rear { basic_data { hubMass: 3 } }");
    EXPECT_EQ(errorOf<PhysicsException>([&] { suspensionKindForWheel(noKind, 3); }),
              "ERROR: Cannot create suspension type: -1  for wheel:3");
    EXPECT_THROW(suspensionKindForWheel(frontAxle, 4), PhysicsException);
}

TEST(CarDefinitionChecksTest, LinkCountsMustMatchTheJointLists) {
    const AxleSuspensionData axle =
        parse<AxleSuspensionData>("carSide { x: 1 } carSide { x: 2 } axleSide { y: 1 } axleSide { y: 2 }");
    for (const int32_t count : {0, 1, 2}) {
        AxleSuspensionData counted = axle;
        counted.set_linkcount(count);
        const auto links = axleLinks(counted);
        ASSERT_EQ(links.size(), static_cast<size_t>(count));
        if (count == 2) {
            EXPECT_EQ(links[1].first.x(), 2.0f);
        }
    }
    for (const int32_t count : {3, -1}) {
        AxleSuspensionData counted = axle;
        counted.set_linkcount(count);
        EXPECT_THROW(axleLinks(counted), PhysicsException) << count;
    }
    EXPECT_EQ(multiLinkJoints(parse<MultiLinkSuspensionData>("jointCar { } jointTyre { }")).size(), 1u);
    EXPECT_THROW(multiLinkJoints(parse<MultiLinkSuspensionData>("jointCar { } jointCar { } jointTyre { }")),
                 PhysicsException);
}

TEST(CarDefinitionChecksTest, AwdClutchesArePlacedByWheelAndStrayPositionsAreLeftOut) {
    DrivetrainData drivetrain = parse<DrivetrainData>(
        "awd_clutches { position: 2 preload: 10 } awd_clutches { position: 2 preload: 20 } "
        "awd_clutches { position: 4 preload: 30 } awd_clutches { position: 0 preload: 40 }");
    drivetrain.add_awd_clutches()->set_position(-1);
    test::CapturedLog log;
    const auto placed = placeAwdClutches(drivetrain.awd_clutches());
    ASSERT_TRUE(placed[0] && placed[2]);
    EXPECT_FALSE(placed[1] || placed[3]);
    EXPECT_EQ(placed[0]->preload(), 40.0f);
    EXPECT_EQ(placed[2]->preload(), 20.0f) << "the later clutch of a position wins";
    EXPECT_EQ(log.messages().size(), 2u) << "one warning per stray position";
}

TEST(CarDefinitionChecksTest, AWholeCarPassesWhenEachPartDoes) {
    CarData car = parse<CarData>(R"(
        suspensions { suspension_geometry_front { dW_data { } } suspension_geometry_rear { axle { } } }
        electronics { ABS { channels: 2 } }
        aero { wings { } })");
    EXPECT_NO_THROW(checkCarDefinition(car));

    car.mutable_ers();  // a present but empty ERS has no controllers
    EXPECT_EQ(errorOf<PhysicsException>([&] { checkCarDefinition(car); }),
              "Error, no ctrl_ers_*.ini controllers found\n");
    car.clear_ers();
    car.mutable_drs()->add_wing_connections()->set_connected_wing(1);
    car.mutable_drs()->mutable_wing_connections(0)->set_mode(static_cast<DRSWingConnectionMode>(3));
    EXPECT_THROW(checkCarDefinition(car), PhysicsException);
    car.clear_drs();
    car.mutable_suspensions()->mutable_suspension_geometry_front()->clear_dw_data();
    EXPECT_EQ(errorOf<PhysicsException>([&] { checkCarDefinition(car); }),
              "ERROR: Cannot create suspension type: -1  for wheel:0");
}

TEST(CarDefinitionChecksTest, CheckedIndexServesOnlyIndicesInsideTheList) {
    EXPECT_EQ(checkedIndex(0, 1), 0u);
    EXPECT_EQ(checkedIndex(2, 3), 2u);
    EXPECT_FALSE(checkedIndex(3, 3));
    EXPECT_FALSE(checkedIndex(-1, 3));
    EXPECT_FALSE(checkedIndex(0, 0));
}

}  // namespace
}  // namespace qv
