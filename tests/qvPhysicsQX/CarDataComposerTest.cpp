#include "qvPhysicsQX/CarDataComposer.h"

#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsQX/CarContentFiles.h"

#include "qvProtobuf/ProtocRoundTrip.h"
#include "support/CapturedLog.h"
#include "support/ExpectError.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

namespace fs = std::filesystem;

// The source tree, for protoc's schema path when the test runs outside ctest: the first
// folder above the test program that holds the schemas.
std::optional<std::string> sourceRoot() {
    if (const char* set = std::getenv("QV_SOURCE_DIR")) return set;
    std::error_code error;
    for (fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path(); !folder.empty();
         folder = folder.parent_path()) {
        if (fs::exists(folder / "src" / "qvProtobuf" / "CarData.proto")) return folder.string();
        if (folder == folder.root_path()) break;
    }
    return std::nullopt;
}

// Content written by protoc from text, in a loose root of its own. The root is a sibling of
// the test's temporary folder, which the protoc runs make and remove for themselves.
class CarDataComposerTest : public ::testing::Test {
protected:
    CarDataComposerTest() : content(fs::path(temp.path().string() + "-content")) {
        fs::remove_all(content);
        fs::create_directories(content);
        resources.addLooseFileRoot(content);
    }
    ~CarDataComposerTest() override {
        std::error_code ignored;
        fs::remove_all(content, ignored);
    }

    void encode(const std::string& type, const fs::path& file, const std::string& text) {
        const std::string bytes = test::protocEncode(type, "CarData.proto", text);
        ASSERT_FALSE(bytes.empty() && !text.empty()) << type;
        test::writeFile(content / file, bytes);
    }

    // One file of each kind the root below names, each marked so that its origin shows.
    void writeCarFiles() {
        encode("GeneralCarData", "cars/t/car.cargeneral", R"(screenName: "From file" totalMass: 1250)");
        encode("EngineData", "cars/t/car.carengine", R"(
            inertia: 0.25 minimum: 900
            turbos { max_boost: 5 }
            turbos_to_load: "cars/t/a.turbo" turbos_to_load: "cars/t/b.turbo")");
        encode("TurboData", "cars/t/a.turbo", "max_boost: 1.1");
        encode("TurboData", "cars/t/b.turbo", "max_boost: 1.2");
        encode("GearBoxData", "cars/t/car.gearbox", R"(gear_count: 6 gears { name: "1" ratio: 3.1 })");
        encode("ClutchData", "cars/t/car.clutch", "clutch_max_torque: 600");
        encode("WingData", "cars/t/front.wing", R"(name: "FRONT" angle: 4)");
        encode("WingData", "cars/t/fin.wing", R"(name: "FIN" vertical: true)");
        encode("WingData", "cars/t/rear.wing", R"(name: "REAR" angle: 9)");
        encode("ElectronicsData", "cars/t/car.carelectronics", "ABS { channels: 4 }");
        encode("BrakesData", "cars/t/car.brakesystem", R"(
            frontBias: 58
            frontBrakeCompounds { padThickness: 99 }
            front_compound_path: "cars/t/f.brakes"
            rear_compound_path: "cars/t/r.brakes" rear_compound_path: "cars/t/f.brakes")");
        encode("BrakeDiscData", "cars/t/f.brakes", "padThickness: 31");
        encode("BrakeDiscData", "cars/t/r.brakes", "padThickness: 22");
        encode("CoiloverData", "cars/t/front.coilover", "springRate: 90000");
        encode("CoiloverData", "cars/t/rear.coilover", "springRate: 70000");
        encode("SuspensionGeometryData", "cars/t/front.suspension", "basic_data { hubMass: 18 } dW_data { }");
        encode("SuspensionGeometryData", "cars/t/rear.suspension", "multi_link_data { }");
    }

    test::ScopedEnv sourceDir{"QV_SOURCE_DIR", sourceRoot()};
    test::TempFolder temp;
    fs::path content;
    ResourceManager resources{{~uint64_t{0}, ~uint64_t{0}}};
};

constexpr const char* kRootText = R"(
    screenName: "Test car"
    general { totalMass: 999 fuel: 40 }
    general_path: "cars/t/car.cargeneral"
    engine { inertia: 5 limiter: 8000 turbos_to_load: "cars/t/b.turbo" }
    engine_path: "cars/t/car.carengine"
    drivetrain { stiffness: 7 }
    gearbox_path: "cars/t/car.gearbox"
    clutch_path: "cars\\t\\car.clutch"
    aero {
      wings { name: "stored inline" }
      wings_path: "cars/t/front.wing" wings_path: "cars/t/fin.wing" wings_path: "cars/t/rear.wing"
    }
    electronics_path: "cars/t/car.carelectronics"
    brakes { front_compound_path: "cars/t/r.brakes" }
    brakes_path: "cars/t/car.brakesystem"
    suspensions {
      wheel_base: 2.6
      coilover_front { springRate: 1 }
      coilover_front_path: "cars/t/front.coilover"
      coilover_rear_path: "cars/t/rear.coilover"
      suspension_geometry_front { strut { } }
      front_suspension_path: "cars/t/front.suspension"
      rear_suspension_path: "cars/t/rear.suspension"
    }
    frontTyreCompounds: "soft.tyre" rearTyreCompounds: "soft.tyre"
    setupLimits: "cars/t/car.carsetuplimits"
)";

TEST_F(CarDataComposerTest, ComposesAWholeCarFromItsRootAndSubFiles) {
    writeCarFiles();
    encode("CarData", "cars/t/root.car", kRootText);

    const std::optional<CarData> car = loadComposedCarData(resources, "cars/t/root.car");
    ASSERT_TRUE(car.has_value());

    EXPECT_EQ(car->screenname(), "Test car");
    EXPECT_EQ(car->general().screenname(), "From file");
    EXPECT_FLOAT_EQ(car->general().totalmass(), 1250.0f);
    EXPECT_EQ(car->general().fuel(), 0.0f) << "the file replaces general whole, no merge";

    EXPECT_FLOAT_EQ(car->engine().inertia(), 0.25f);
    EXPECT_EQ(car->engine().limiter(), 0) << "fields the engine file leaves out are lost too";
    ASSERT_EQ(car->engine().turbos_size(), 2) << "turbos are exactly the files of the engine file's list";
    EXPECT_FLOAT_EQ(car->engine().turbos(0).max_boost(), 1.1f);
    EXPECT_FLOAT_EQ(car->engine().turbos(1).max_boost(), 1.2f);

    EXPECT_FLOAT_EQ(car->drivetrain().stiffness(), 7.0f) << "no path keeps the embedded drivetrain";
    EXPECT_EQ(car->gearbox().gear_count(), 6);
    EXPECT_FLOAT_EQ(car->clutch().clutch_max_torque(), 600.0f) << "a path with backslashes resolves";

    ASSERT_EQ(car->aero().wings_size(), 2);
    EXPECT_EQ(car->aero().wings(0).name(), "FRONT");
    EXPECT_EQ(car->aero().wings(1).name(), "REAR");
    ASSERT_EQ(car->aero().fins_size(), 1);
    EXPECT_EQ(car->aero().fins(0).name(), "FIN");

    EXPECT_EQ(car->electronics().abs().channels(), 4);

    EXPECT_FLOAT_EQ(car->brakes().frontbias(), 58.0f);
    ASSERT_EQ(car->brakes().frontbrakecompounds_size(), 1) << "compounds come from the brake file's lists";
    EXPECT_FLOAT_EQ(car->brakes().frontbrakecompounds(0).padthickness(), 31.0f);
    ASSERT_EQ(car->brakes().rearbrakecompounds_size(), 2);
    EXPECT_FLOAT_EQ(car->brakes().rearbrakecompounds(0).padthickness(), 22.0f);
    EXPECT_FLOAT_EQ(car->brakes().rearbrakecompounds(1).padthickness(), 31.0f);

    const SuspensionsData& suspensions = car->suspensions();
    EXPECT_FLOAT_EQ(suspensions.wheel_base(), 2.6f);
    EXPECT_FLOAT_EQ(suspensions.coilover_front().springrate(), 90000.0f);
    EXPECT_FLOAT_EQ(suspensions.coilover_rear().springrate(), 70000.0f);
    EXPECT_TRUE(suspensions.suspension_geometry_front().has_dw_data());
    EXPECT_FALSE(suspensions.suspension_geometry_front().has_strut()) << "the old kind is dropped";
    EXPECT_FLOAT_EQ(suspensions.suspension_geometry_front().basic_data().hubmass(), 18.0f);
    EXPECT_TRUE(suspensions.suspension_geometry_rear().has_multi_link_data());

    EXPECT_EQ(car->setuplimits(), "cars/t/car.carsetuplimits") << "setup paths stay paths";
    ASSERT_EQ(car->fronttyrecompounds_size(), 1);
    EXPECT_EQ(car->fronttyrecompounds(0), "soft.tyre");
}

TEST_F(CarDataComposerTest, ARootWithoutPathsKeepsItsRecordsButNeverItsComposedLists) {
    encode("CarData", "bare.car", R"(
        engine { inertia: 3 turbos { max_boost: 2 } }
        brakes { frontBrakeCompounds { padThickness: 5 } }
        aero { wings { name: "W" } fins { name: "F" } })");
    const std::optional<CarData> car = loadComposedCarData(resources, "bare.car");
    ASSERT_TRUE(car.has_value());
    EXPECT_FLOAT_EQ(car->engine().inertia(), 3.0f);
    EXPECT_EQ(car->engine().turbos_size(), 0);
    EXPECT_EQ(car->brakes().frontbrakecompounds_size(), 0);
    EXPECT_EQ(car->aero().wings_size(), 0);
    EXPECT_EQ(car->aero().fins_size(), 0);

    encode("CarData", "empty.car", R"(screenName: "x")");
    const std::optional<CarData> empty = loadComposedCarData(resources, "empty.car");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->has_engine() && empty->has_brakes() && empty->has_aero());
    EXPECT_FALSE(empty->has_general() || empty->has_drivetrain() || empty->has_gearbox() || empty->has_clutch() ||
                 empty->has_electronics());
}

TEST_F(CarDataComposerTest, TuningPartsApplyToACopyOfTheRootBeforeItsPathsResolve) {
    writeCarFiles();
    encode("EngineData", "cars/t/tuned.carengine", "inertia: 0.5");
    encode("CarData", "cars/t/root.car", kRootText);

    CarCompositionInputs inputs;
    inputs.applyTuningParts = [](CarData& car) { car.set_engine_path("cars/t/tuned.carengine"); };
    const std::optional<CarData> car = loadComposedCarData(resources, "cars/t/root.car", inputs);
    ASSERT_TRUE(car.has_value());
    EXPECT_FLOAT_EQ(car->engine().inertia(), 0.5f);
    EXPECT_EQ(car->engine().turbos_size(), 0);

    const auto root = resources.loadMessage<CarData>("cars/t/root.car");
    EXPECT_EQ(root->engine_path(), "cars/t/car.carengine") << "the loaded root, which others share, is untouched";
}

TEST_F(CarDataComposerTest, SelectedTyresReplaceTheCompoundListsOnlyWhenBothAreGiven) {
    struct Case {
        std::vector<std::string> front, rear;
        std::string expectedFront;  // first front entry after the step
    };
    const Case cases[] = {
        {{"wet.tyre"}, {"wet_r.tyre"}, "wet.tyre"},
        {{"wet.tyre"}, {}, "soft.tyre"},  // one list alone changes nothing
        {{}, {}, "soft.tyre"},
    };
    for (const Case& c : cases) {
        CarData car;
        car.add_fronttyrecompounds("soft.tyre");
        car.add_reartyrecompounds("soft.tyre");
        applySelectedTyreCompounds(car, c.front, c.rear);
        EXPECT_EQ(car.fronttyrecompounds(0), c.expectedFront);
    }
}

TEST_F(CarDataComposerTest, AMissingRootGivesNoCarAndAMissingSubFileNamesFieldAndPath) {
    test::CapturedLog log;
    EXPECT_FALSE(loadComposedCarData(resources, "cars/none.car").has_value());
    const auto messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "CarData not found cars/none.car "), messages.end());

    encode("CarData", "broken.car", R"(brakes { rear_compound_path: "cars/t/missing.brakes" })");
    const std::string error =
        test::errorOf<ResourceException>([&] { (void)loadComposedCarData(resources, "broken.car"); });
    EXPECT_NE(error.find("rear_compound_path"), std::string::npos) << error;
    EXPECT_NE(error.find("cars/t/missing.brakes"), std::string::npos) << error;

    test::writeFile(content / "bad.gearbox", std::string("\xff\xff\xff", 3));
    CarData root;
    root.set_gearbox_path("bad.gearbox");
    EXPECT_THROW((void)composeCarData(resources, root), ResourceException);
}

TEST(CarContentFilesTest, EachExtensionNamesTheMessageOfItsFiles) {
    EXPECT_EQ(carContentFileTypes().size(), 20u);
    EXPECT_EQ(findCarContentType(".cargeneral"), GeneralCarData::descriptor());
    EXPECT_EQ(findCarContentType(".dampercurves"), DamperCurvesList::descriptor());
    EXPECT_EQ(findCarContentType(".surface3d")->name(), "Surface3dData");
    EXPECT_EQ(findCarContentType(".aicardata")->name(), "AiCarData");
    EXPECT_EQ(findCarContentType(".mesh"), nullptr);
    EXPECT_EQ(findCarContentType(".CARENGINE"), nullptr);
}

}  // namespace
}  // namespace qv
