// Tuning parts replace files and records of a car definition; the installed parts decide their order.
#include "qvPhysicsQX/TuningParts.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include "CarData.pb.h"
#include "CarTuning.pb.h"
#include "Customization.pb.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv {
namespace {

CarData baseCar() {
    CarData car;
    car.set_engine_path("base.carengine");
    car.set_stock_setup("stock.carsetup");
    car.set_ai_setup("ai.carsetup");
    car.set_wet_setup("wet.carsetup");
    car.mutable_brakes()->add_front_compound_path("f1.brakes");
    car.mutable_brakes()->add_front_compound_path("f2.brakes");
    car.mutable_aero()->add_wings_path("front.wing");
    car.mutable_aero()->add_wings_path("rear.wing");
    car.mutable_suspensions()->set_coilover_front_path("front.coilover");
    car.mutable_suspensions()->set_coilover_rear_path("rear.coilover");
    return car;
}

TuningPart enginePart(const std::string& path) {
    TuningPart part;
    part.mutable_engine()->set_path(path);
    return part;
}

TuningPart wingPart(const std::string& path, int32_t index) {
    TuningPart part;
    part.mutable_wing()->set_path(path);
    part.mutable_wing()->set_wing_index_override(index);
    return part;
}

std::vector<std::string> listOf(const google::protobuf::RepeatedPtrField<std::string>& list) {
    return {list.begin(), list.end()};
}

TEST(TuningParts, PathMembersReplaceTheirPath) {
    struct Case {
        const char* what;
        std::function<void(TuningPart&)> set;
        std::function<std::string(const CarData&)> read;
    };
    const Case cases[] = {
        {"engine", [](TuningPart& p) { p.mutable_engine()->set_path("x"); },
         [](const CarData& c) { return c.engine_path(); }},
        {"gearbox", [](TuningPart& p) { p.mutable_gearbox()->set_path("x"); },
         [](const CarData& c) { return c.gearbox_path(); }},
        {"drivetrain", [](TuningPart& p) { p.mutable_drivetrain()->set_path("x"); },
         [](const CarData& c) { return c.drivetrain_path(); }},
        {"clutch", [](TuningPart& p) { p.mutable_clutch()->set_path("x"); },
         [](const CarData& c) { return c.clutch_path(); }},
        {"brake system", [](TuningPart& p) { p.mutable_brake_system()->set_path("x"); },
         [](const CarData& c) { return c.brakes_path(); }},
        {"electronics", [](TuningPart& p) { p.mutable_electronics()->set_path("x"); },
         [](const CarData& c) { return c.electronics_path(); }},
        {"setup limits", [](TuningPart& p) { p.mutable_setup_limits()->set_path("x"); },
         [](const CarData& c) { return c.setuplimits(); }},
        {"setup", [](TuningPart& p) { p.mutable_setup()->set_path("x"); },
         [](const CarData& c) { return c.stock_setup(); }},
        {"geometry front", [](TuningPart& p) { p.mutable_suspensions_geometry()->set_geometry_path_front("x"); },
         [](const CarData& c) { return c.suspensions().front_suspension_path(); }},
        {"geometry rear", [](TuningPart& p) { p.mutable_suspensions_geometry()->set_geometry_path_rear("x"); },
         [](const CarData& c) { return c.suspensions().rear_suspension_path(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TuningPart part;
        c.set(part);
        CarData car = baseCar();
        applyTuningPart(car, part);
        EXPECT_EQ(c.read(car), "x");
    }

    // The setup part changes the stock setup only.
    CarData car = baseCar();
    TuningPart setup;
    setup.mutable_setup()->set_path("tuned.carsetup");
    applyTuningPart(car, setup);
    EXPECT_EQ(car.ai_setup(), "ai.carsetup");
    EXPECT_EQ(car.wet_setup(), "wet.carsetup");

    // An empty path is written too: a coilover part naming only the front empties the rear.
    TuningPart coilovers;
    coilovers.mutable_suspensions()->set_coilover_path_front("new.coilover");
    applyTuningPart(car, coilovers);
    EXPECT_EQ(car.suspensions().coilover_front_path(), "new.coilover");
    EXPECT_EQ(car.suspensions().coilover_rear_path(), "");
}

TEST(TuningParts, PartsThatChangeNothing) {
    TuningPart none;
    none.set_car_part_type(static_cast<CarPartType>(1));
    TuningPart tune;
    tune.mutable_engine_tune()->set_multiplier(2.0f);
    TuningPart modes;
    modes.mutable_performance_modes_tuning()->add_performance_modes();
    for (const TuningPart* part : {&none, &tune, &modes}) {
        CarData car = baseCar();
        applyTuningPart(car, *part);
        EXPECT_EQ(car.SerializeAsString(), baseCar().SerializeAsString());
    }
}

TEST(TuningParts, BrakeCompoundsAccumulate) {
    CarData car = baseCar();
    TuningPart brakes;
    brakes.mutable_brakes()->set_front_path("f3.brakes");
    applyTuningPart(car, brakes);
    EXPECT_EQ(listOf(car.brakes().front_compound_path()),
              (std::vector<std::string>{"f1.brakes", "f2.brakes", "f3.brakes"}));
    EXPECT_EQ(listOf(car.brakes().rear_compound_path()), (std::vector<std::string>{""}));

    CarData bare;
    applyTuningPart(bare, TuningPart::default_instance());
    brakes.mutable_brakes()->clear_front_path();
    applyTuningPart(bare, brakes);
    EXPECT_EQ(listOf(bare.brakes().front_compound_path()), (std::vector<std::string>{""}));
}

TEST(TuningParts, Wings) {
    CarData car = baseCar();
    applyTuningPart(car, wingPart("a.wing", 0));
    EXPECT_EQ(listOf(car.aero().wings_path()), (std::vector<std::string>{"a.wing", "rear.wing"}));
    applyTuningPart(car, wingPart("b.wing", 5));
    EXPECT_EQ(listOf(car.aero().wings_path()), (std::vector<std::string>{"a.wing", "rear.wing", "b.wing"}));

    CarData noAero;
    applyTuningPart(noAero, wingPart("only.wing", 0));
    ASSERT_TRUE(noAero.has_aero());
    EXPECT_EQ(listOf(noAero.aero().wings_path()), (std::vector<std::string>{"only.wing"}));
}

TEST(TuningParts, NegativeWingIndexIsIgnoredWithAWarning) {
    test::CapturedLog log;
    CarData car = baseCar();
    applyTuningPart(car, wingPart("bad.wing", -1));
    EXPECT_EQ(car.SerializeAsString(), baseCar().SerializeAsString());
    bool warned = false;
    for (const auto& line : log.lines()) warned |= line.message.find("wing_index_override -1") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(TuningParts, AeroPackageReplacesTheWholeRecord) {
    TuningPart package;
    package.mutable_aero_package()->mutable_data()->add_wings_path("package.wing");
    package.mutable_aero_package()->mutable_data()->set_slip_gain_mult(0.3f);

    CarData car = baseCar();
    applyTuningParts(car, {std::make_shared<TuningPart>(wingPart("a.wing", 0)), std::make_shared<TuningPart>(package),
                           std::make_shared<TuningPart>(wingPart("b.wing", 0))});
    EXPECT_EQ(listOf(car.aero().wings_path()), (std::vector<std::string>{"b.wing"}));
    EXPECT_EQ(car.aero().slip_gain_mult(), 0.3f);

    TuningPart empty;
    empty.mutable_aero_package();
    applyTuningPart(car, empty);
    EXPECT_TRUE(car.has_aero());
    EXPECT_EQ(car.aero().ByteSizeLong(), 0u);
}

// Content written as loose files: parts name compatible parts, which name car parts, whose
// logic parts name tuning parts.
struct TuningContent : ::testing::Test {
    TuningContent() { resources.addLooseFileRoot(folder.path()); }

    void write(const std::string& name, const google::protobuf::Message& message) {
        test::writeFile(folder / name, message.SerializeAsString());
    }
    // A part whose car part carries the given tuning part files in order.
    std::string installPart(const std::string& name, const std::vector<std::string>& tuningParts) {
        CarPartData carPart;
        for (const auto& path : tuningParts) carPart.add_logic_parts()->set_tuning_part_path(path);
        write(name + ".carpart", carPart);
        CompatiblePartData compatible;
        compatible.set_car_part_path(name + ".carpart");
        write(name + ".compatiblepart", compatible);
        return name + ".compatiblepart";
    }

    test::TempFolder folder;
    ResourceManager resources{{}};
};

TEST_F(TuningContent, LaterPartsWinAndTheBaseIsUntouched) {
    write("a.tuningpart", enginePart("a.carengine"));
    write("b.tuningpart", enginePart("b.carengine"));
    write("c.tuningpart", enginePart("c.carengine"));
    write("body.tuningpart", enginePart("body.carengine"));
    write("base.car", baseCar());

    CarFinalStateData finalState;
    finalState.set_car_data("base.car");
    finalState.mutable_body()->set_path(installPart("body", {"body.tuningpart"}));
    finalState.mutable_rims()->set_path(installPart("rims", {"body.tuningpart"}));
    finalState.add_parts()->set_path(installPart("first", {"a.tuningpart", "", "b.tuningpart"}));
    finalState.add_parts();  // empty path
    CompatiblePartData noCarPart;
    write("nothing.compatiblepart", noCarPart);
    finalState.add_parts()->set_path("nothing.compatiblepart");
    finalState.add_parts()->set_path(installPart("second", {"c.tuningpart"}));

    const TuningPartList parts = collectTuningParts(resources, finalState);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0]->engine().path(), "a.carengine");
    EXPECT_EQ(parts[1]->engine().path(), "b.carengine");
    EXPECT_EQ(parts[2]->engine().path(), "c.carengine");

    const auto base = resources.loadMessage<CarData>(finalState.car_data());
    const std::string baseBytes = base->SerializeAsString();
    const auto tuned = tunedCarData(*base, parts);
    EXPECT_EQ(tuned->engine_path(), "c.carengine");
    EXPECT_EQ(base->SerializeAsString(), baseBytes);
    // A second assembly from the same shared base gets the same result.
    EXPECT_EQ(tunedCarData(*resources.loadMessage<CarData>(finalState.car_data()), parts)->engine_path(),
              "c.carengine");

    // Within one car part the later logic part wins too.
    finalState.mutable_parts()->RemoveLast();
    EXPECT_EQ(tunedCarData(*base, collectTuningParts(resources, finalState))->engine_path(), "b.carengine");
}

TEST_F(TuningContent, AMissingFileIsReported) {
    CarFinalStateData finalState;
    finalState.add_parts()->set_path(installPart("broken", {"missing.tuningpart"}));
    EXPECT_THROW(collectTuningParts(resources, finalState), ResourceException);
}

}  // namespace
}  // namespace qv
