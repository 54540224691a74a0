#include "qvCommon/ContentDatabase.h"

#include "support/ExpectError.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/UserDataStore.h"
#include "qvCommonMinimal/Exceptions.h"

#include "InputEnum.pb.h"

#include <gflags/gflags.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

DECLARE_bool(editor_modder);

namespace qv {
namespace {

namespace fs = std::filesystem;
using Line = PresetTableData::Line;
using test::errorOf;
using test::readFile;
using test::TempFolder;
using test::writeFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const fs::path kTyreTexturesFile = "content/cars/common_assets/parts/tyres/tyre_compound_textures.table";
const fs::path kMaterialPresetsFile = "content/cars/common_assets/customization/custom_material_presets.table";

Line trackLine(const std::string& name) {
    Line line;
    line.mutable_track_content()->set_name(name);
    return line;
}

Line carLine(const std::string& name, const std::string& displayName = {}) {
    Line line;
    line.mutable_car_content()->set_name(name);
    line.mutable_car_content()->set_display_name(displayName);
    return line;
}

Line brandLine(const std::string& brand) {
    Line line;
    line.mutable_brand_data()->set_brand(brand);
    return line;
}

Line layoutLine(const std::string& track, const std::string& layout, const std::string& event, int32_t priority,
                bool isBase) {
    Line line;
    auto& row = *line.mutable_track_containers_content();
    row.set_track_name(track);
    row.set_layout_name(layout);
    row.set_event_name(event);
    row.set_ui_priority(priority);
    row.set_is_base_layout(isBase);
    return line;
}

ModdedCarContentData description(const std::string& brand, const std::string& displayName) {
    ModdedCarContentData car;
    car.set_brand(brand);
    car.set_display_name(displayName);
    return car;
}

void writeMessage(const fs::path& path, const google::protobuf::Message& message) {
    writeFile(path, message.SerializeAsString());
}

class ScopedModderMode {
public:
    ScopedModderMode() { FLAGS_editor_modder = true; }
    ~ScopedModderMode() { FLAGS_editor_modder = false; }
};

// A content tree in the working folder (a loose root), a user folder whose mods folder is the
// second loose root, and empty tables before and after each test.
class ContentDatabaseTest : public ::testing::Test {
protected:
    ContentDatabaseTest() {
        ContentDatabase::resetForTests();
        manager.addLooseFileRoot(store.getModsPath());
        writeTable(kTyreTexturesFile, {});
        writeTable(kMaterialPresetsFile, {});
    }
    ~ContentDatabaseTest() override { ContentDatabase::resetForTests(); }

    void writeTable(const fs::path& relative, const std::vector<Line>& lines) {
        TableData table;
        auto& preset = *table.mutable_preset();
        for (const auto& line : lines) *preset.add_lines() = line;
        writeMessage(temp / relative, table);
    }
    void writeFolderTable(const std::string& name, const std::vector<Line>& lines) {
        writeTable(fs::path("system") / (name + ".table"), lines);
    }
    fs::path contentCars() const { return temp / "content" / "cars"; }
    fs::path modsCars() const { return store.getModsPath() / "content" / "cars"; }

    void load() { loadSharedDataTables(manager, store); }

    TempFolder temp;
    test::ScopedWorkingFolder workingFolder{temp.path()};
    ResourceManager manager{{}};
    UserDataStore store{manager, temp / "user"};
};

TEST_F(ContentDatabaseTest, LoadsOnceAndRefusesASecondLoadWithoutTouchingTheTables) {
    writeFolderTable("cars", {carLine("Car_A")});
    writeFolderTable("tracks", {trackLine("Spa")});
    load();
    ASSERT_EQ(ContentDatabase::getCarTable().size(), 1u);

    // Files changed after start-up must not reach the tables.
    writeFolderTable("tracks", {trackLine("Monza")});
    EXPECT_EQ(errorOf<DataException>([&] { load(); }), "Cant't reload data. It's already loaded.");
    EXPECT_EQ(errorOf<DataException>([&] { ContentDatabase::loadCarTable(manager, store); }),
              "Cant't reload data. It's already loaded.");
    EXPECT_EQ(ContentDatabase::getCarTable().size(), 1u);
    ASSERT_EQ(ContentDatabase::getTrackTable().size(), 1u);
    EXPECT_EQ(ContentDatabase::findTrack("spa").name(), "Spa");
}

TEST_F(ContentDatabaseTest, RowsAreKeyedByLowerCaseNameAndTheLastRowOfAKeyWins) {
    writeFolderTable("cars", {carLine("Car_A")});
    writeFolderTable("tracks", {trackLine("Spa"), trackLine("SPA"), trackLine("Monza")});
    load();

    const auto& tracks = ContentDatabase::getTrackTable();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks.begin()->first, "monza");
    EXPECT_EQ(ContentDatabase::findTrack("SpA").name(), "SPA");
    EXPECT_EQ(&ContentDatabase::findTrack("Imola"), &TrackContentData::default_instance());
    EXPECT_EQ(&ContentDatabase::findTrack(""), &TrackContentData::default_instance());
}

TEST_F(ContentDatabaseTest, ALineOfAnotherKindIsAnEmptyRowOfTheTable) {
    writeFolderTable("cars", {carLine("Car_A")});
    writeFolderTable("tracks", {trackLine("Spa"), carLine("NotATrack")});
    Line click;
    click.mutable_audio_gui_events()->set_type(GUI_CONFIRM);
    click.mutable_audio_gui_events()->mutable_eventdata()->set_event("ui/click");
    Line prefixed = click;
    prefixed.mutable_audio_gui_events()->set_type(GUI_SELECT);
    prefixed.mutable_audio_gui_events()->mutable_eventdata()->set_event("event:/ui/click");
    writeFolderTable("gui_events", {click, prefixed, trackLine("NotASound")});
    Line showroom;
    showroom.mutable_showroom_content()->set_display_name("Garage");
    writeFolderTable("showrooms", {trackLine("NotAShowroom"), showroom});
    load();

    ASSERT_EQ(ContentDatabase::getTrackTable().size(), 2u);
    EXPECT_NE(&ContentDatabase::findTrack(""), &TrackContentData::default_instance());
    EXPECT_EQ(ContentDatabase::findTrack("").name(), "");

    // The prefix is always added, so the files hold the events without it.
    EXPECT_EQ(ContentDatabase::findGuiEvent(GUI_CONFIRM).event(), "event:/ui/click");
    EXPECT_EQ(ContentDatabase::findGuiEvent(GUI_SELECT).event(), "event:/event:/ui/click");
    EXPECT_EQ(ContentDatabase::findGuiEvent(GUI_NONE).event(), "event:/");
    EXPECT_EQ(ContentDatabase::findGuiEvent(GUI_WARNING).event(), "");

    ASSERT_EQ(ContentDatabase::getShowroomTable().size(), 2u);
    EXPECT_EQ(ContentDatabase::findShowroom(0).display_name(), "");
    EXPECT_EQ(ContentDatabase::findShowroom(1).display_name(), "Garage");
}

TEST_F(ContentDatabaseTest, MissingAndCustomTablesAreEmpty) {
    writeFolderTable("cars", {carLine("Car_A")});
    TableData custom;
    custom.mutable_custom()->add_lines();
    writeMessage(temp / "system" / "tracks.table", custom);
    load();
    EXPECT_TRUE(ContentDatabase::getTrackTable().empty());
    EXPECT_TRUE(ContentDatabase::getBrandTable().empty());
    EXPECT_TRUE(ContentDatabase::getOpponentTable().empty());
    EXPECT_TRUE(ContentDatabase::getWeatherPresetTable().empty());
}

TEST_F(ContentDatabaseTest, KeepsOnlyEnabledFreeRoamSpawnsInRowOrder) {
    std::vector<Line> lines;
    for (const auto& [guid, enabled] : std::vector<std::pair<uint64_t, bool>>{{7, true}, {3, false}, {5, true}}) {
        Line line;
        line.mutable_freeroam_spawns_data()->set_guid(guid);
        line.mutable_freeroam_spawns_data()->set_is_enabled(enabled);
        line.mutable_freeroam_spawns_data()->set_name("spawn" + std::to_string(guid));
        lines.push_back(line);
    }
    writeFolderTable("freeroam_spawns", lines);
    ContentDatabase::loadFreeRoamSpawnsTable(manager, store);

    const auto& spawns = ContentDatabase::getFreeRoamSpawnsTable();
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns[0].first, 7u);
    EXPECT_EQ(spawns[1].first, 5u);
    EXPECT_EQ(ContentDatabase::findFreeRoamSpawns(5).name(), "spawn5");
    EXPECT_EQ(&ContentDatabase::findFreeRoamSpawns(3), &FreeRoamSpawnsData::default_instance());
}

TEST_F(ContentDatabaseTest, ReadsTheFixedPathTablesThroughBackslashPaths) {
    Line tyre;
    tyre.mutable_tyre_compound_data()->set_tyre_compound(TyreCompound_Racing_Michelin_WEC_Soft);
    tyre.mutable_tyre_compound_data()->set_tyre_textures_path("soft.tyretextures");
    writeTable(kTyreTexturesFile, {tyre});
    Line material;
    material.mutable_material_finish()->set_key("Gloss");
    writeTable(kMaterialPresetsFile, {material});
    ContentDatabase::loadTyreCompoundTexturesTable(manager, store);
    ContentDatabase::loadMaterialPresetTable(manager, store);

    EXPECT_EQ(ContentDatabase::findTyreCompoundTextures(TyreCompound_Racing_Michelin_WEC_Soft).tyre_textures_path(),
              "soft.tyretextures");
    EXPECT_EQ(ContentDatabase::findMaterialPreset("GLOSS").key(), "Gloss");
    EXPECT_EQ(ContentDatabase::getMaterialPresetTable().begin()->first, "gloss");
}

TEST_F(ContentDatabaseTest, FailuresOfTableFilesEndTheLoadAndKeepWhatWasLoaded) {
    writeFolderTable("cars", {carLine("Car_A")});
    writeFile(temp / "system" / "tracks.table", "not a table");
    EXPECT_EQ(errorOf<ResourceException>([&] { load(); }), "Couldn't parse message from data");
    EXPECT_EQ(ContentDatabase::findCar("car_a").name(), "Car_A");

    ContentDatabase::resetForTests();
    fs::remove(temp / "system" / "tracks.table");
    fs::remove(temp / kMaterialPresetsFile);
    EXPECT_THAT(errorOf<ResourceException>([&] { load(); }), HasSubstr("Failed to find file: "));
    EXPECT_EQ(ContentDatabase::getCarTable().size(), 1u);
}

TEST_F(ContentDatabaseTest, WeatherPresetsWithoutTheirFileAreDropped) {
    WeatherData weather;
    weather.set_fog(0.25f);
    writeMessage(temp / "content" / "weather" / "rain.weatherdata", weather);
    std::vector<Line> lines;
    for (const auto& [name, path] : std::vector<std::pair<std::string, std::string>>{
             {"Missing", "content\\weather\\missing.weatherdata"},
             {"NoPath", ""},
             {"Rain", "content\\weather\\rain.weatherdata"}}) {
        Line line;
        line.mutable_weather_presets_data()->set_name(name);
        line.mutable_weather_presets_data()->set_weather_data_path(path);
        line.mutable_weather_presets_data()->set_bad_weather_index(3);
        lines.push_back(line);
    }
    writeFolderTable("weather_presets", lines);
    ContentDatabase::loadWeatherPresetTable(manager, store);

    const auto& presets = ContentDatabase::getWeatherPresetTable();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].first, "rain");
    EXPECT_EQ(presets[0].second.name(), "Rain");
    EXPECT_EQ(presets[0].second.bad_weather_index(), 3);
    EXPECT_EQ(presets[0].second.weather_data().fog(), 0.25f);
}

// ---- Cars and brands from the car folders

TEST_F(ContentDatabaseTest, CompletesCarsFromTheCarFoldersOfContentAndMods) {
    writeFolderTable("cars", {carLine("Car_A", "From the table")});
    writeMessage(modsCars() / "car_a" / "car.moddedcarcontent", description("Acme", "From the folder"));
    ModdedCarContentData mod = description("Acme", "My car");
    mod.set_year(1999);
    mod.set_is_ai_drivable(true);
    mod.set_property_2(ModdedCarContentData::Property2_Vintage);
    mod.add_sub_tags("dropped");
    mod.add_sub_categories()->add_categories(static_cast<CarSubCategoryEnum>(1));
    writeMessage(modsCars() / "MyCar" / "mycar.moddedcarcontent", mod);
    // Of two description files the last one listed wins.
    writeMessage(contentCars() / "Twin" / "a.moddedcarcontent", description("", "first"));
    writeMessage(contentCars() / "Twin" / "b.moddedcarcontent", description("", "second"));
    writeMessage(contentCars() / "Spaced  " / "car.moddedcarcontent", description("", "spaced"));
    writeFile(contentCars() / "NoDescription" / "data" / "CarData.car", "");
    load();

    EXPECT_EQ(ContentDatabase::findCar("CAR_A").display_name(), "From the table");
    EXPECT_EQ(ContentDatabase::findCar("twin").display_name(), "second");
    EXPECT_EQ(ContentDatabase::findCar("spaced").name(), "Spaced");
    EXPECT_EQ(&ContentDatabase::findCar("nodescription"), &CarContentData::default_instance());
    EXPECT_EQ(ContentDatabase::getCarTable().size(), 4u);

    const CarContentData& car = ContentDatabase::findCar("MyCar");
    ASSERT_EQ(&car, &ContentDatabase::findCar("mycar"));
    EXPECT_EQ(car.name(), "MyCar");
    EXPECT_EQ(car.folder_path(), "content\\cars\\MyCar");
    EXPECT_EQ(car.file_path(), "content\\cars\\MyCar\\MyCar.actor");
    EXPECT_EQ(car.car_data(), "content\\cars\\MyCar\\data\\CarData.car");
    EXPECT_EQ(car.brand(), "Acme");
    EXPECT_EQ(car.display_name(), "My car");
    EXPECT_EQ(car.year(), 1999);
    EXPECT_TRUE(car.is_ai_drivable());
    EXPECT_EQ(car.property_2(), CarContentData::Property2_Vintage);
    ASSERT_EQ(car.sub_categories_size(), 1);
    EXPECT_EQ(car.sub_categories(0).categories_size(), 1);
    EXPECT_EQ(car.sub_tags_size(), 0);
    EXPECT_TRUE(car.lod() && car.is_release() && car.suitable_no_backend() && car.is_mod());
    EXPECT_FALSE(car.is_default() || car.is_tunable() || car.is_wip());

    // The stored paths resolve through the resource manager to the mod's files.
    writeFile(modsCars() / "MyCar" / "data" / "CarData.car", "");
    EXPECT_TRUE(manager.exists(car.car_data()));
}

TEST_F(ContentDatabaseTest, BrandsOfCarFoldersKeepTheirSpellingAsKey) {
    writeFolderTable("cars", {carLine("Car_A")});
    writeFolderTable("brands", {brandLine("BrandX")});
    writeMessage(modsCars() / "Capital" / "car.moddedcarcontent", description("Acme", ""));
    writeMessage(modsCars() / "Lower" / "car.moddedcarcontent", description("zeta", ""));
    writeMessage(contentCars() / "Loose" / "car.moddedcarcontent", description("omega", ""));
    // A folder named like a table brand adds no brand.
    writeMessage(contentCars() / "brandx" / "car.moddedcarcontent", description("Shadow", ""));
    load();

    const auto& brands = ContentDatabase::getBrandTable();
    EXPECT_EQ(brands.count("Acme"), 1u);
    EXPECT_EQ(brands.count("Shadow"), 0u);
    EXPECT_EQ(&ContentDatabase::findBrand("Acme"), &BrandData::default_instance());
    EXPECT_EQ(ContentDatabase::findBrand("BRANDX").brand(), "BrandX");

    const BrandData& zeta = ContentDatabase::findBrand("zeta");
    EXPECT_EQ(zeta.brand(), "zeta");
    // A mods folder gives the absolute folder on disk.
    const std::string modsFolderText = (modsCars() / "Lower").string();
    EXPECT_EQ(zeta.logo_path(), std::regex_replace(modsFolderText, std::regex("/"), "\\") +
                                    "\\uiresources\\branding\\oem\\zeta.texture");
    writeFile(modsCars() / "Lower" / "uiresources" / "branding" / "oem" / "zeta.texture", "");
    EXPECT_TRUE(manager.exists(zeta.logo_path()));
    EXPECT_EQ(ContentDatabase::findBrand("omega").logo_path(),
              "content\\cars\\Loose\\uiresources\\branding\\oem\\omega.texture");
}

TEST_F(ContentDatabaseTest, BrokenDescriptionFileEndsTheLoad) {
    writeFolderTable("cars", {carLine("Car_A")});
    writeFile(modsCars() / "Broken" / "car.moddedcarcontent", "not a car");
    EXPECT_EQ(errorOf<ResourceException>([&] { load(); }), "Couldn't parse message from data");
}

TEST_F(ContentDatabaseTest, ModderModeLoadsOnlyTheModsCarsAndTheInputOrders) {
    ScopedModderMode modder;
    writeFolderTable("cars", {carLine("Car_A")});
    writeFolderTable("tracks", {trackLine("Spa")});
    writeFolderTable("brands", {brandLine("Acme")});
    writeMessage(contentCars() / "ContentCar" / "car.moddedcarcontent", description("Acme", ""));
    writeMessage(modsCars() / "ModCar" / "car.moddedcarcontent", description("Acme", ""));
    load();

    const auto& cars = ContentDatabase::getCarTable();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars.begin()->second.name(), "ModCar");
    EXPECT_TRUE(ContentDatabase::getBrandTable().empty());
    EXPECT_EQ(&ContentDatabase::findTrack("Spa"), &TrackContentData::default_instance());
    EXPECT_EQ(ContentDatabase::inputActionSortIndex(InputAction_Camera_Drone_Toggle), 0);
}

TEST_F(ContentDatabaseTest, ModderModeWithoutModsCarsLeavesTheCarTableEmpty) {
    ScopedModderMode modder;
    writeFolderTable("cars", {carLine("Car_A")});
    load();
    EXPECT_TRUE(ContentDatabase::getCarTable().empty());
}

// ---- Track layouts and car setups

std::vector<TrackContainerKey> keysOf(const ContentDatabase::TrackContainersTable& table) {
    std::vector<TrackContainerKey> keys;
    for (const auto& [key, row] : table) keys.push_back(key);
    return keys;
}

TEST_F(ContentDatabaseTest, OrdersLayoutsByTrackThenBasePriorityThenLayoutAndEvent) {
    writeFolderTable("track_containers", {
        layoutLine("T", "L", "E1", 5, true),
        layoutLine("T", "L", "E2", 9, false),   // takes its base layout's priority
        layoutLine("T", "M", "E3", 7, true),
        layoutLine("T", "N", "E4", 1, false),   // no base layout: one entry without event
        layoutLine("T", "N", "E5", 2, false),   // ... holding the last row
        layoutLine("A", "P", "E6", 3, true),
        layoutLine("A", "P", "E7", 4, true),    // the last base row of a layout sets its priority
    });
    ContentDatabase::loadTrackContainersTable(manager, store);

    const auto& table = ContentDatabase::getTrackContainersTable();
    EXPECT_THAT(keysOf(table), ElementsAre(TrackContainerKey{"A", 4, "P", "E6"}, TrackContainerKey{"A", 4, "P", "E7"},
                                           TrackContainerKey{"T", 7, "M", "E3"}, TrackContainerKey{"T", 5, "L", "E1"},
                                           TrackContainerKey{"T", 5, "L", "E2"}, TrackContainerKey{"T", 0, "N", ""}));
    EXPECT_EQ(ContentDatabase::findTrackContainers({"T", 0, "N", ""}).event_name(), "E5");
    EXPECT_EQ(ContentDatabase::findTrackContainers({"T", 5, "L", "E2"}).ui_priority(), 9);
    EXPECT_EQ(&ContentDatabase::findTrackContainers({"T", 0, "L", "E1"}),
              &TrackContainersContentData::default_instance());
}

TEST_F(ContentDatabaseTest, FindsCarSetupsByMechanicalPresetInAnyCaseAndTrackExactly) {
    auto setupLine = [](const std::string& track, const std::string& layout, std::vector<std::string> presets) {
        Line line;
        auto& setups = *line.mutable_track_car_setup_data();
        setups.set_track_name(track);
        setups.set_layout_name(layout);
        for (const auto& name : presets) setups.add_setup_presets()->set_name(name);
        return line;
    };
    writeTable("content/setups/gt3.table",
               {setupLine("Spa", "GP", {"dry", "wet"}), setupLine("Monza", "GP", {"low"}),
                setupLine("Spa", "GP", {"quali"})});
    Line row;
    row.mutable_car_setups_data()->set_mechanical("Cars\\GT3.mechanicalcarpreset");
    row.mutable_car_setups_data()->set_track_setups("content\\setups\\gt3.table");
    Line withoutSetups;
    withoutSetups.mutable_car_setups_data()->set_mechanical("other");
    writeFolderTable("car_setups", {row, withoutSetups});
    ContentDatabase::loadCarSetupTable(manager, store);

    std::vector<std::string> names;
    for (const auto& preset : ContentDatabase::findCarSetups("cars\\gt3.MechanicalCarPreset", "Spa", "GP")) {
        names.push_back(preset.name());
    }
    EXPECT_THAT(names, ElementsAre("dry", "wet", "quali"));
    EXPECT_TRUE(ContentDatabase::findCarSetups("cars\\gt3.mechanicalcarpreset", "spa", "GP").empty());
    EXPECT_TRUE(ContentDatabase::findCarSetups("other", "Spa", "GP").empty());

    row.mutable_car_setups_data()->set_track_setups("content\\setups\\missing.table");
    writeFolderTable("car_setups", {row});
    EXPECT_THAT(errorOf<ResourceException>([&] { ContentDatabase::loadCarSetupTable(manager, store); }),
                HasSubstr("Failed to find file: "));
}

// ---- Input filters and orders, opponents, mechanical preset ids

Line filterLine(const std::string& page, const std::string& subPage, std::vector<InputAction> allowed,
                std::vector<InputAction> blocked, bool ignoreBase = false) {
    Line line;
    auto& filter = *line.mutable_input_filter_data();
    filter.set_page_name(page);
    filter.set_sub_page_name(subPage);
    filter.set_ignore_base(ignoreBase);
    for (auto action : allowed) filter.add_allowed_input_actions(action);
    for (auto action : blocked) filter.add_not_allowed_input_actions(action);
    return line;
}

std::vector<int32_t> codesOf(const std::set<InputListenKey>& keys) {
    std::vector<int32_t> codes;
    for (const auto& key : keys) codes.push_back(key.code);
    return codes;
}

TEST_F(ContentDatabaseTest, ComputesInputFiltersOfPageSubPageAndBase) {
    constexpr auto A = InputAction_Editor_Quit, B = InputAction_Editor_Undo, C = InputAction_Editor_Redo,
                   D = InputAction_Editor_Cut;
    Line base = filterLine("", "", {A, B}, {});
    base.mutable_input_filter_data()->set_is_base(true);
    base.mutable_input_filter_data()->add_allowed_input_axii(InputAxis_Car_Steer);
    Line dev = filterLine("Dev", "", {D}, {D}, true);
    dev.mutable_input_filter_data()->set_is_dev(true);
    writeFolderTable("input_filters", {filterLine("garage", "Paint", {}, {B}, true), base,
                                       filterLine("Garage", "", {C}, {}), dev, filterLine("Menu", "Sub", {D}, {})});
    ContentDatabase::loadInputFilterTable(manager, store);

    struct Case {
        const char* page;
        const char* subPage;
        std::vector<int32_t> allowed;
        std::vector<int32_t> blocked;
        size_t allowedAxes;
    };
    const Case cases[] = {
        {"garage", "paint", {C}, {B}, 0},       // the sub-page filter ignores the base
        {"Garage", "", {A, B, C}, {}, 1},       // page filter plus base
        {"dev", "", {}, {}, 0},                 // a dev filter adds nothing and still drops the base
        {"Menu", "", {A, B}, {}, 1},            // a sub-page filter needs its sub-page
        {"Unknown", "", {A, B}, {}, 1},         // base only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + "/" + c.subPage);
        InputFilterSets allowed;
        InputFilterSets blocked;
        blocked.actions.insert({1, NameId::empty(), 999});  // replaced, not merged
        ContentDatabase::computeInputFilter(c.page, c.subPage, allowed, blocked);
        EXPECT_EQ(codesOf(allowed.actions), c.allowed);
        EXPECT_EQ(codesOf(blocked.actions), c.blocked);
        EXPECT_EQ(allowed.axes.size(), c.allowedAxes);
        EXPECT_TRUE(blocked.axes.empty());
        for (const auto& key : allowed.actions) EXPECT_TRUE(key.kind == 1 && key.name == NameId::empty());
    }
}

// The text protoc prints for a binary TableData file; empty when protoc does not run.
std::string decodeTableWithProtoc(const fs::path& file) {
    const char* source = std::getenv("QV_SOURCE_DIR");
    const fs::path schemas = source ? fs::path(source) / "src" / "qvProtobuf"
                                    : fs::path(__FILE__).parent_path().parent_path().parent_path() / "src" /
                                          "qvProtobuf";
    const std::string command = "protoc --decode=TableData -I '" + schemas.string() + "' CustomTable.proto < '" +
                                file.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string output;
    char chunk[4096];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : std::string();
}

TEST_F(ContentDatabaseTest, WritesAMissingInputOrderInDeclarationOrder) {
    ContentDatabase::loadInputActionSortingTable(manager, store);
    ContentDatabase::loadInputAxisSortingTable(manager, store);

    const auto* actions = InputAction_descriptor();
    for (int i = 0; i < actions->value_count(); ++i) {
        EXPECT_EQ(ContentDatabase::inputActionSortIndex(actions->value(i)->number()), i);
    }
    EXPECT_EQ(ContentDatabase::inputAxisSortIndex(InputAxis_Camera_PanY),
              InputAxis_descriptor()->FindValueByNumber(InputAxis_Camera_PanY)->index());
    EXPECT_EQ(ContentDatabase::inputActionSortIndex(-5), -1);

    const fs::path written = temp / "system" / "input_action_sorting.table";
    ASSERT_TRUE(fs::exists(written));
    ASSERT_TRUE(fs::exists(temp / "system" / "input_axis_sorting.table"));
    if (std::system("command -v protoc > /dev/null 2>&1") != 0) GTEST_SKIP() << "protoc is not on PATH";
    const std::string text = decodeTableWithProtoc(written);
    ASSERT_FALSE(text.empty());
    EXPECT_THAT(text, HasSubstr("header {\n    input_action_sorting {\n    }\n  }"));
    std::vector<std::string> names;
    const std::regex name("name: \"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    std::vector<std::string> declared;
    for (int i = 0; i < actions->value_count(); ++i) declared.push_back(actions->value(i)->name());
    EXPECT_EQ(names, declared);
}

TEST_F(ContentDatabaseTest, AnExistingInputOrderIsKeptAndItsFirstPositionCounts) {
    auto orderLine = [](InputAction action) {
        Line line;
        line.mutable_input_action_sorting()->set_input_action(action);
        return line;
    };
    writeFolderTable("input_action_sorting", {orderLine(InputAction_Editor_Redo), orderLine(InputAction_Editor_Undo),
                                              orderLine(InputAction_Editor_Redo)});
    const std::string before = readFile(temp / "system" / "input_action_sorting.table");
    ContentDatabase::loadInputActionSortingTable(manager, store);

    EXPECT_EQ(ContentDatabase::inputActionSortIndex(InputAction_Editor_Redo), 0);
    EXPECT_EQ(ContentDatabase::inputActionSortIndex(InputAction_Editor_Undo), 1);
    EXPECT_EQ(ContentDatabase::inputActionSortIndex(InputAction_Editor_Quit), -1);
    EXPECT_EQ(readFile(temp / "system" / "input_action_sorting.table"), before);
}

TEST_F(ContentDatabaseTest, ListsOpponentsByStrength) {
    std::vector<Line> lines;
    for (const auto& [a, strength] : std::vector<std::pair<uint64_t, float>>{{1, 0.5f}, {2, 0.9f}, {3, 0.7f}}) {
        Line line;
        line.mutable_opponents_content()->mutable_pguid()->set_a(a);
        line.mutable_opponents_content()->mutable_pguid()->set_b(a * 10);
        line.mutable_opponents_content()->set_overall_strength(strength);
        lines.push_back(line);
    }
    // Rows without an identifier share the key (0, 0); the second one stays.
    Line first;
    first.mutable_opponents_content()->set_first_name("first");
    Line second;
    second.mutable_opponents_content()->set_first_name("second");
    second.mutable_opponents_content()->set_overall_strength(0.1f);
    lines.push_back(first);
    lines.push_back(second);
    writeFolderTable("opponents", lines);
    ContentDatabase::loadOpponentTable(manager, store);

    EXPECT_EQ(ContentDatabase::getOpponentTable().size(), 4u);
    EXPECT_EQ(ContentDatabase::findOpponent(0, 0).first_name(), "second");
    EXPECT_EQ(ContentDatabase::findOpponent(3, 30).overall_strength(), 0.7f);
    EXPECT_EQ(&ContentDatabase::findOpponent(3, 31), &OpponentsContentData::default_instance());
    EXPECT_THAT(ContentDatabase::getOpponentsByStrengthAscending(),
                ElementsAre(OpponentKey{0, 0}, OpponentKey{1, 10}, OpponentKey{3, 30}, OpponentKey{2, 20}));
    EXPECT_THAT(ContentDatabase::getOpponentsByStrengthDescending(),
                ElementsAre(OpponentKey{2, 20}, OpponentKey{3, 30}, OpponentKey{1, 10}, OpponentKey{0, 0}));
}

TEST_F(ContentDatabaseTest, FindsTheBackendIdOfTheSmallestAdmittingBound) {
    struct Row {
        const char* preset;
        float bound;
        int32_t id;
    };
    struct Case {
        std::vector<Row> rows;
        const char* preset;
        float performance;
        std::optional<int32_t> expected;
    };
    const std::vector<Row> bounded{{"M", 100, 1}, {"M", 200, 2}};
    const Case cases[] = {
        {{{"M", 100, 1}, {"M", 200, 2}, {"M", 0, 3}}, "M", 150, 3},  // the unbounded entry ends the search
        {bounded, "M", 150, 2},
        {bounded, "m", 50, 1},                                 // names in any letter case
        {bounded, "M", 100, 1},                                // the bound admits itself
        {bounded, "M", 250, std::nullopt},                     // above every bound
        {bounded, "Other", 50, std::nullopt},
        {{{"M", 200, 2}, {"M", 100, 1}}, "M", 50, 1},         // whatever the row order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " " + std::to_string(c.performance));
        std::vector<Line> lines;
        for (const auto& row : c.rows) {
            Line line;
            line.mutable_mechanical_preset_id_data()->set_mechanical_preset(row.preset);
            line.mutable_mechanical_preset_id_data()->set_max_performance_indicator(row.bound);
            line.mutable_mechanical_preset_id_data()->set_backend_id(row.id);
            lines.push_back(line);
        }
        writeFolderTable("mechanical_preset_ids", lines);
        ContentDatabase::loadMechanicalPresetIdTable(manager, store);
        EXPECT_EQ(ContentDatabase::findMechanicalPresetBackendId(c.preset, c.performance), c.expected);
    }
}

}  // namespace
}  // namespace qv
