#include "qvPhysicsQX/CarDefinitionValues.h"

#include "qvPhysicsQX/PhysicsException.h"
#include "support/TextMessage.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

using test::parse;

TEST(CarDefinitionValuesTest, ZerosReadAsTheBuiltInValues) {
    struct Case {
        const char* what;
        float stored;  // the value read from a record with all fields at 0
        float expected;
    };
    const Case cases[] = {
        {"fuel", fuelLitres(GeneralCarData()), 30.0f},
        {"maxFuel", maxFuelLitres(GeneralCarData()), 30.0f},
        {"efficiency", engineEfficiency(parse<GeneralCarData>("efficiency: -1")), 0.3f},
        {"linearSteerRodRatio", linearSteerRodRatio(SteerControlsData()), 0.003f},
        {"steerAssist", steerAssist(SteerControlsData()), 1.0f},
        {"minimum", static_cast<float>(minimumRpm(EngineData())), 1000.0f},
        {"throttle_rev_choking", throttleRevChoking(parse<EngineData>("throttle_rev_choking: 0.0009")), 1.0f},
        {"ignitionTimeS", ignitionTimeS(parse<EngineData>("ignitionTimeS: 0.0001")), 0.1f},
        {"gear_up_time", gearUpTimeMs(GearBoxData()), 100.0f},
        {"gear_dn_time", gearDownTimeMs(GearBoxData()), 150.0f},
        {"valid_shift_rpm_window", validShiftRpmWindow(GearBoxData()), 500.0f},
        {"clutch_max_torque", clutchMaxTorque(ClutchData()), 450.0f},
        {"thermal_capacity", differentialThermalCapacity(DifferentialData()), 500.0f},
        {"surface", differentialSurface(DifferentialData()), 0.3f},
        {"heat_transfer_coeff", differentialHeatTransfer(DifferentialData()), 30.0f},
        {"ebbFrontMultiplier", ebbFrontMultiplier(parse<BrakesData>("ebbFrontMultiplier: 1.05")), 1.1f},
        {"damper_lut_scale", damperLutScale(parse<DampersData>("damper_lut_scale: -2")), 1.0f},
        // Values that are set are kept.
        {"fuel set", fuelLitres(parse<GeneralCarData>("fuel: 12")), 12.0f},
        {"ebbFrontMultiplier set", ebbFrontMultiplier(parse<BrakesData>("ebbFrontMultiplier: 1.4")), 1.4f},
        {"damping_ratio high", drivetrainDampingRatio(parse<DrivetrainData>("damping_ratio: 0.9")), 0.4f},
        {"damping_ratio low", drivetrainDampingRatio(parse<DrivetrainData>("damping_ratio: -0.2")), 0.0f},
        {"corner load", cornerLoad(parse<GeneralCarData>("totalMass: 1000")), 2451.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(c.stored, c.expected);
    }
}

TEST(CarDefinitionValuesTest, EngineLimiterCutsAndMaps) {
    EXPECT_EQ(limiterCutSteps(0), 50);
    EXPECT_EQ(limiterCutSteps(7), 47);  // 1000 / 7 / 3 in whole numbers
    EXPECT_EQ(startAssistCutSteps(0), 5);
    EXPECT_EQ(startAssistCutSteps(100), 3);
    EXPECT_NEAR(lagRatePerSecond(0.25f), 333.3333f, 1e-3f);

    const auto made = engineMaps(parse<EngineData>(R"(throttleResponseCurve: "t.curve" throttle_lag_up: 0.2)"));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].type(), EngineMapData::gamma);
    EXPECT_EQ(made[0].powermult(), 1.0f);
    EXPECT_EQ(made[0].consumptionmult(), 1.0f);
    EXPECT_EQ(made[0].throttleresponsecurve(), "t.curve");
    EXPECT_FLOAT_EQ(made[0].throttle_lag_up(), 0.2f);
    EXPECT_EQ(engineMaps(parse<EngineData>("maps { powerMult: 2 } maps { }")).size(), 2u);

    EXPECT_FALSE(pushToPassTaken(parse<EngineData>("p2p { enabled: true }"))) << "no turbo, no push-to-pass";
    EXPECT_TRUE(pushToPassTaken(parse<EngineData>("p2p { enabled: true } turbos { }")));
    EXPECT_FALSE(startAssistActive(StartECUAssistData()));
    EXPECT_TRUE(startAssistActive(parse<StartECUAssistData>("gain: 0.1")));

    const EngineData coast = parse<EngineData>(R"(gasCoastOffsetCurve: "c.curve" coastSettingsDefaultIndex: 3)");
    EXPECT_EQ(coastSettingIndex(coast, 3), 3);
    EXPECT_FALSE(coastSettingIndex(coast, 2));
    EXPECT_FALSE(coastSettingIndex(parse<EngineData>("coastSettingsDefaultIndex: 1"), 5)) << "no coast curve";
    EXPECT_FALSE(coastSettingIndex(parse<EngineData>(R"(gasCoastOffsetCurve: "c" coastSettingsDefaultIndex: -1)"), 5));
}

TEST(CarDefinitionValuesTest, GearboxAidsFollowTheirSwitches) {
    EXPECT_TRUE(downshiftProtectionActive(GearBoxData())) << "absent protection is on without a shifter";
    EXPECT_FALSE(downshiftProtectionActive(parse<GearBoxData>("is_shifter_supported: true")));
    EXPECT_FALSE(downshiftProtectionActive(parse<GearBoxData>("downshift_protection { }")));
    EXPECT_FALSE(downshiftProtectionActive(
        parse<GearBoxData>("is_shifter_supported: true downshift_protection { isActive: true }")));
    EXPECT_EQ(downRpmThreshold(parse<AutoShifterData>("up: 8000 down_rpm_threshold: 9")), 1200);
    EXPECT_EQ(downRpmThreshold(parse<AutoShifterData>("up: 8000 down_rpm_threshold: 10")), 10);
    const AutoClutchRpms half = autoClutchRpms(parse<AutoClutchData>("min_rpms: 1800"));
    EXPECT_EQ(half.min, 1500.0f);
    EXPECT_EQ(half.max, 2500.0f);
    EXPECT_EQ(autoClutchRpms(parse<AutoClutchData>("min_rpms: 1800 max_rpms: 3000")).max, 3000.0f);
}

TEST(CarDefinitionValuesTest, DifferentialsAndLockControllersByLayout) {
    EXPECT_TRUE(behavesAsSpool(parse<DifferentialData>("type: Torsen power: 1 coast: 1.5")));
    EXPECT_FALSE(behavesAsSpool(parse<DifferentialData>("power: 1 coast: 0.9")));
    EXPECT_TRUE(behavesAsSpool(parse<DifferentialData>("type: Spool")));

    const std::string controllers =
        "front_lock_controllers { stages { } } center_lock_controllers { stages { } } "
        "rear_lock_controllers { stages { } } left_lock_controllers { stages { } } frontShareControllers { }";
    struct Case {
        const char* traction;
        size_t used;  // controllers with stages among those the layout names
    };
    const Case cases[] = {{"RWD", 2}, {"FWD", 2}, {"FourWD", 3}, {"AWD", 1}, {"AWDF", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.traction);
        const auto drivetrain = parse<DrivetrainData>(std::string("tractionType: ") + c.traction + " " + controllers);
        EXPECT_EQ(lockControllersInUse(drivetrain).size(), c.used);
    }
}

TEST(CarDefinitionValuesTest, BrakesUseTheFirstCompoundOrTheBuiltInOne) {
    const BrakeDiscData builtIn = brakeCompoundInUse({});
    EXPECT_FLOAT_EQ(builtIn.cooltransfer(), 0.8f);
    EXPECT_FLOAT_EQ(builtIn.treferencewear(), 600.0f);
    EXPECT_FLOAT_EQ(builtIn.corethermalcapacity(), 1600.0f);
    EXPECT_FLOAT_EQ(builtIn.padthickness(), 30.0f);
    EXPECT_FLOAT_EQ(builtIn.mureductionmm(), 0.01f);
    EXPECT_TRUE(builtIn.perfcurve().empty());
    const BrakesData brakes =
        parse<BrakesData>("frontBias: 60 frontBrakeCompounds { padThickness: 12 } frontBrakeCompounds { }");
    EXPECT_FLOAT_EQ(brakeCompoundInUse(brakes.frontbrakecompounds()).padthickness(), 12.0f);
    EXPECT_FLOAT_EQ(frontBrakeShare(brakes), 0.6f);
}

TEST(CarDefinitionValuesTest, ElectronicsLevelsAreCutTowardZeroAndKeptWhenOutOfRange) {
    EXPECT_EQ(electronicsLevel(2.7f, 4), 2u);
    EXPECT_EQ(electronicsLevel(-0.5f, 4), 0u);
    EXPECT_FALSE(electronicsLevel(4.0f, 4));
    EXPECT_FALSE(electronicsLevel(-1.0f, 4));
    EXPECT_FALSE(electronicsLevel(NAN, 4));
    EXPECT_FALSE(electronicsLevel(3e9f, 4));

    EXPECT_EQ(absStartLevel(parse<ABSData>("settings { }")), 0u);
    EXPECT_EQ(absStartLevel(parse<ABSData>("settings { } settings { }")), 1u);
    EXPECT_FALSE(tractionControlWorks(parse<TCData>("settings { }")));
    EXPECT_FALSE(stabilityControlExists(ESPData()));

    const TCData tc = parse<TCData>(
        "hasTC2: true minCutLevel: 0.2 maxCutLevel: 1.0 settings { } settings { } settings { } settings { }");
    EXPECT_FLOAT_EQ(*tc2CutLevel(tc, 0), 0.2f);
    EXPECT_FLOAT_EQ(*tc2CutLevel(tc, 3), 0.8f);
    EXPECT_FALSE(tc2CutLevel(tc, 4));
    EXPECT_FALSE(tc2CutLevel(tc, -1));
}

TEST(CarDefinitionValuesTest, ErsAeroAndPerformanceModeChoices) {
    EXPECT_FLOAT_EQ(torqueVectoringBias(parse<ERSFrontMotors>("torqueVectoringBias: 1.5")), 1.0f);
    EXPECT_FLOAT_EQ(torqueVectoringBias(parse<ERSFrontMotors>("torqueVectoringBias: -0.5")), 0.0f);
    const ERSData ers =
        parse<ERSData>("defaultPowerControllerIndex: 1 powerControllersRear { } powerControllersRear { }");
    EXPECT_EQ(defaultDeploymentMap(ers), 1u);
    EXPECT_FALSE(defaultDeploymentMap(parse<ERSData>("defaultPowerControllerIndex: 2 powerControllersRear { }")));
    EXPECT_FALSE(defaultDeploymentMap(parse<ERSData>("defaultPowerControllerIndex: -1 powerControllersRear { }")));

    // Two wings and a fin: 3 links the fin, 4 and 0 are left out.
    const AeroData aero = parse<AeroData>("wings { } wings { } fins { }");
    const DRSData drs = parse<DRSData>(
        "wing_connections { connected_wing: 1 } wing_connections { connected_wing: 4 } "
        "wing_connections { connected_wing: 3 } wing_connections { }");
    EXPECT_EQ(usedDrsConnections(drs, aero), (std::vector<size_t>{0, 2}));

    EXPECT_TRUE(wingTakesDamage(parse<WingData>("damage_CD: [1, 2, 3, 4] damage_CL: [1, 2, 3, 4]")));
    EXPECT_FALSE(wingTakesDamage(parse<WingData>("damage_CD: [1, 2, 3, 4] damage_CL: [1, 2, 3]")));
    EXPECT_TRUE(downforceTakesDamage(parse<DownForceData>("damage_CD: [1, 2, 3, 4, 5] damage_CL: [1, 2, 3, 4, 5]")));
    EXPECT_FALSE(downforceTakesDamage(parse<DownForceData>("damage_CD: [1, 2, 3, 4] damage_CL: [1, 2, 3, 4]")));
    EXPECT_EQ(downforcePair(0), 2);
    EXPECT_EQ(downforcePair(3), 1);
    EXPECT_EQ(downforcePair(5), 0);

    EXPECT_EQ(activePerformanceMode(1, 2), 1);
    EXPECT_EQ(activePerformanceMode(2, 2), 0);
    EXPECT_EQ(activePerformanceMode(-1, 2), 0);
    EXPECT_EQ(activePerformanceMode(0, 0), 0);
    const auto mode = parse<PerformanceModeData>("turbo_controllers { } turbo_controllers { }");
    EXPECT_FALSE(performanceModeTurboControllersApply(mode, 1));
    EXPECT_TRUE(performanceModeTurboControllersApply(mode, 2));
}

TEST(CarDefinitionValuesTest, SuspensionPlacesWheelsAndReadsItsDefaults) {
    const SuspensionsData s = parse<SuspensionsData>(
        "wheel_base: 2.5 longitudinal_cg_location: 0.4 base_y_front: 0.3 base_y_rear: 0.32 "
        "track_front: 1.6 track_rear: 1.5");
    const glm::vec3 frontLeft = wheelReferencePoint(s, 0);
    EXPECT_FLOAT_EQ(frontLeft.x, 0.8f);
    EXPECT_FLOAT_EQ(frontLeft.y, 0.3f);
    EXPECT_FLOAT_EQ(frontLeft.z, 1.5f);
    const glm::vec3 rearRight = wheelReferencePoint(s, 3);
    EXPECT_FLOAT_EQ(rearRight.x, -0.75f);
    EXPECT_FLOAT_EQ(rearRight.z, -1.0f);
    EXPECT_THROW(wheelReferencePoint(s, 4), PhysicsException);

    EXPECT_EQ(hubMass(BasicSuspensionData(), SuspensionKind::strut), 20.0f);
    EXPECT_EQ(hubMass(parse<BasicSuspensionData>("hubMass: -1"), SuspensionKind::trailingArm), 20.0f);
    EXPECT_EQ(hubMass(BasicSuspensionData(), SuspensionKind::multilinkNew), 0.0f);
    EXPECT_EQ(hubMass(parse<BasicSuspensionData>("hubMass: 25"), SuspensionKind::doubleWishbone), 25.0f);

    const CoiloverMounts defaults = coiloverMounts(Vector3Data(), Vector3Data());
    EXPECT_EQ(defaults.car, glm::vec3(0.0f, 0.35f, 0.0f));
    EXPECT_EQ(defaults.bottom, glm::vec3(0.0f));
    EXPECT_EQ(coiloverMounts(Vector3Data(), parse<Vector3Data>("y: -0.1")).car, glm::vec3(0.0f));

    SuspensionsData allWishbones;
    allWishbones.mutable_suspension_geometry_front()->mutable_dw_data();
    allWishbones.mutable_suspension_geometry_rear()->mutable_dw_data();
    EXPECT_FALSE(firstWheelBlockingHeaveSprings(allWishbones));
    allWishbones.mutable_suspension_geometry_rear()->mutable_multi_link_data();
    EXPECT_EQ(firstWheelBlockingHeaveSprings(allWishbones), 2);

    EXPECT_EQ(
        toeLinkIndex(parse<MultiLinkSuspensionNewData>("links { } links { is_toe: true } links { is_toe: true }")), 1u);
    EXPECT_EQ(toeLinkIndex(parse<MultiLinkSuspensionNewData>("links { } links { } links { }")), 2u);
    EXPECT_FALSE(toeLinkIndex(MultiLinkSuspensionNewData()));

    const auto damage = parse<SuspensionDamageData>("minVelocity: 10 gain: 0.5 maxDamage: 4");
    EXPECT_EQ(suspensionDamage(damage, true, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(suspensionDamage(damage, true, 14.0f), 2.0f);
    EXPECT_FLOAT_EQ(suspensionDamage(damage, true, 30.0f), 4.0f);
    EXPECT_EQ(suspensionDamage(damage, false, 30.0f), 0.0f) << "no record, no damage";
}

TEST(CarDefinitionValuesTest, SpringsDampersAndBumpStops) {
    const DampersData damper = parse<DampersData>(
        "slow { bump: 1000 rebound: 2000 } fast { bump: 100 rebound: 300 } "
        "fastThresholdBump: 0.1 fastThresholdRebound: 0.2");
    EXPECT_FLOAT_EQ(twoStageDamperForce(damper, 0.05f), 50.0f);
    EXPECT_FLOAT_EQ(twoStageDamperForce(damper, 0.3f), 100.0f + 20.0f);
    EXPECT_FLOAT_EQ(twoStageDamperForce(damper, -0.1f), -200.0f);
    EXPECT_FLOAT_EQ(twoStageDamperForce(damper, -0.5f), -400.0f - 90.0f);
    EXPECT_EQ(initialDamperLutIndex(5), 2u);
    EXPECT_EQ(initialDamperLutIndex(4), 2u);

    const CoiloverData coilover =
        parse<CoiloverData>("springRate: 1000 progressiveSpringRate: 100 helperK: 50 helperRange: 0.02");
    EXPECT_FLOAT_EQ(springForce(coilover, 0.1f), 100.0f + 1.0f + 1.0f);
    EXPECT_FLOAT_EQ(springForce(coilover, -0.01f), 0.5f);
    EXPECT_EQ(springForce(coilover, -0.05f), 0.0f) << "never below 0";

    const BumpStopData stop = parse<BumpStopData>("Reference: 0.01 Force: 500 Gamma: 2");
    EXPECT_FLOAT_EQ(bumpStopForce(stop, 0.02f), 2000.0f);
    EXPECT_EQ(bumpStopForce(parse<BumpStopData>("Reference: 0.01 Force: 0 Gamma: 2"), 0.02f), 0.0f);
    EXPECT_EQ(bumpStopForce(parse<BumpStopData>("Force: 500 Gamma: 2"), 0.02f), 0.0f) << "no reference, no force";
}

}  // namespace
}  // namespace qv
