#include "qvCommon/UserDataPaths.h"

#include "support/FileTestSupport.h"
#include "qvCommonMinimal/Exceptions.h"

#include <google/protobuf/duration.pb.h>
#include <google/protobuf/struct.pb.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::writeFile;

TEST(UserDataPaths, ExtensionsByTypeName) {
    struct Case {
        const char* shortName;
        const char* fullName;
        bool useFullTypeName;
        bool textForm;
        const char* expected;
    };
    const Case cases[] = {
        // fixed table, matched on the short name even when the full name is asked for
        {"EngineData", "qv.EngineData", true, true, ".carengine.json"},
        {"EngineData", "EngineData", false, false, ".carengine"},
        {"VisualCarPresetData", "VisualCarPresetData", false, false, ".visualcarpreset"},
        {"CarSetupDataLimits", "CarSetupDataLimits", false, false, ".carsetuplimits"},
        {"GeneralCarData", "GeneralCarData", false, false, ".cargeneral"},
        {"DamperCurvesList", "DamperCurvesList", false, false, ".dampercurves"},
        {"AiCarData", "AiCarData", false, false, ".aicardata"},
        {"WeatherData", "WeatherData", false, true, ".weatherdata.json"},
        {"CarSetupDataUnits", "CarSetupDataUnits", false, false, ".carsetupunits"},
        // car content whose extension the name rule already gives
        {"CarSetupData", "CarSetupData", false, false, ".carsetup"},
        {"DynamicTrackPresetCompressedData", "DynamicTrackPresetCompressedData", false, false,
         ".dynamictrackpresetcompressed"},
        // the name rule: lower case, a trailing "data" dropped
        {"AudioSettingsData", "AudioSettingsData", false, false, ".audiosettings"},
        {"AudioSettingsData", "AudioSettingsData", false, true, ".audiosettings.json"},
        {"Data", "Data", false, false, "."},
        {"Metadata", "Metadata", false, false, ".meta"},
        {"DataEx", "DataEx", false, false, ".dataex"},
        // nesting and packages: dots become underscores
        {"SavedDrivers", "LeaderboardRequest.SavedDrivers", true, false, ".leaderboardrequest_saveddrivers"},
        {"SavedDrivers", "LeaderboardRequest.SavedDrivers", false, false, ".saveddrivers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fullName) + (c.useFullTypeName ? " full" : "") + (c.textForm ? " text" : ""));
        EXPECT_EQ(getFileExtension(c.shortName, c.fullName, c.useFullTypeName, c.textForm), c.expected);
    }
}

TEST(UserDataPaths, ExtensionsFromDescriptors) {
    const auto* entry = google::protobuf::Struct::descriptor()->FindNestedTypeByName("FieldsEntry");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(getFileExtension(google::protobuf::Duration::descriptor(), false, false), ".duration");
    EXPECT_EQ(getFileExtension(google::protobuf::Duration::descriptor(), true, true),
              ".google_protobuf_duration.json");
    EXPECT_EQ(getFileExtension(entry, false, false), ".fieldsentry");
    EXPECT_EQ(getFileExtension(entry, true, false), ".google_protobuf_struct_fieldsentry");
}

TEST(UserDataPaths, CategoryFolderNames) {
    const std::pair<int, std::u16string> cases[] = {
        {0, u""},          {1, u"Audio"},       {2, u"Video"},         {3, u"Input"},
        {4, u"GameModes"}, {5, u"AssistSettings"}, {6, u"weather"},     {7, u"SavedDrivers"},
        {8, u"Cinematic"}, {9, u"Replay"},      {10, u"CareerData"},   {11, u"OpenData"},
        {12, u"ProfileData"}, {13, u"Results"}, {14, u""},             {-1, u""},
    };
    for (const auto& [value, name] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(getUserDataFolderName(static_cast<UserDataCategory>(value)), name);
    }
}

TEST(UserDataPaths, FilePaths) {
    const fs::path root = "/home/u/.local/share/IXO";
    struct Case {
        fs::path root;
        std::u16string name;
        int category;
        std::vector<fs::path> subfolders;
        fs::path expected;
        const char* what;
    };
    const Case cases[] = {
        {root, u"preset1", 0, {"car_a"}, root / "car_a" / "preset1.visualcarpreset", "user copy"},
        {systemDataRoot, u"preset1", 0, {"car_a"}, "system/car_a/preset1.visualcarpreset", "default copy"},
        {root, u"a.b", 0, {}, root / "a.b.visualcarpreset", "extension appended, not substituted"},
        {root, u"w", 6, {}, root / "weather" / "w.visualcarpreset", "category folder"},
        {root, u"w", 14, {}, root / "w.visualcarpreset", "unknown category: the root"},
        {root, u"p", 7, {"x\\y", "./z"}, root / "SavedDrivers" / "x" / "y" / "z" / "p.visualcarpreset",
         "sub-folders joined and normalised"},
        {root, u"\u00e9t\u00e9", 0, {}, root / "\xC3\xA9t\xC3\xA9.visualcarpreset", "names in UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(buildDataFilePath(c.root, c.name, ".visualcarpreset", static_cast<UserDataCategory>(c.category),
                                    c.subfolders),
                  c.expected);
    }
}

TEST(UserDataPaths, NamesAndSubfoldersNeverLeaveTheRoot) {
    struct Case {
        std::u16string name;
        std::vector<fs::path> subfolders;
        const char* what;
    };
    const Case cases[] = {
        {u"../escape", {}, "name climbing up"},
        {u"..\\escape", {}, "name climbing up with a backslash"},
        {u"..", {}, "name that is the parent"},
        {u"/etc/passwd", {}, "absolute name"},
        {u"ok", {"/tmp"}, "absolute sub-folder"},
        {u"ok", {"\\abs"}, "absolute sub-folder with a backslash"},
        {u"ok", {"a/../../b"}, "sub-folder climbing up"},
        {u"ok", {"a", ".."}, "sub-folder that is the parent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(buildDataFilePath("/home/u/IXO", c.name, ".x", UserDataCategory::none, c.subfolders),
                     DataException);
    }
}

TEST(UserDataPaths, BaseNamesAndCarsFolder) {
    EXPECT_EQ(getFileBaseName("C:\\a\\b\\car.visualcarpreset.json", false), "car");
    EXPECT_EQ(getFileBaseName("C:\\a\\b\\car.visualcarpreset.json", true), "car.visualcarpreset.json");
    EXPECT_EQ(getFileBaseName("/a/noextension", false), "noextension");
    EXPECT_EQ(getCarsContentPath(), fs::path("content/cars"));
}

TEST(UserDataPaths, MergedListsKeepDuplicatesWithDefaultsFirst) {
    UserDataFileLists lists;
    lists.defaultFiles = {"system/b.x", "a.x"};
    lists.userFiles = {"c.x", "system/b.x", "0.x"};
    EXPECT_EQ(mergeFileLists(lists), (std::vector<fs::path>{"0.x", "a.x", "c.x", "system/b.x", "system/b.x"}));
}

TEST(UserDataPaths, FolderEmptyExceptWhatStartUpMakes) {
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> folders;
        bool expected;
        const char* what;
    };
    const Case cases[] = {
        {{}, {}, true, "empty"},
        {{"log.txt"}, {}, true, "the log of older builds"},
        {{"log.txt"}, {"Logs", "crashdumps"}, true, "the log and dump folders of this start"},
        {{"LOG.TXT"}, {}, false, "other file names count"},
        {{"settings.audiosettings"}, {"Logs"}, false, "user data"},
        {{}, {"log.txt"}, false, "a folder named like the log"},
        {{}, {"Audio"}, false, "other folders"},
        {{"Logs"}, {}, false, "a file named like the log folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        for (const auto& file : c.files) writeFile(temp / file, "x");
        for (const auto& folder : c.folders) fs::create_directories(temp / folder);
        EXPECT_EQ(isFolderEmptyExceptLog(temp.path()), c.expected);
    }
    TempFolder temp;
    EXPECT_TRUE(isFolderEmptyExceptLog(temp / "missing"));
}

}  // namespace
}  // namespace qv
