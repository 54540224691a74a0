#include "qxZef/Application.h"

#include "platform/CommandLine.h"
#include "platform/GamePlatform.h"
#include "qvCommon/ContentDatabase.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/UserDataStore.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvPlatformCore/ApplicationInfo.h"
#include "qxZef/ClientApplication.h"
#include "qxZef/DefaultContent.h"
#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "support/PackageWriter.h"

#include "CustomTable.pb.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qv {
namespace {

namespace fs = std::filesystem;

// A client whose main loop pumps the launcher's callbacks once, like one frame.
class FrameClient final : public IClientApplication {
public:
    explicit FrameClient(int* quits) : quits_(quits) {}
    int MainLoop() override {
        platform::GamePlatform::instance().runCallbacks();
        return 7;
    }
    void submitQuit() override { ++*quits_; }

private:
    int* quits_;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::copyDefaultContent(temp.path());
        setClientApplicationFactory([this](const ApplicationInfo&, UserDataStore&) {
            return std::make_unique<FrameClient>(&quits);
        });
    }
    void TearDown() override {
        setClientApplicationFactory({});
        platform::GamePlatform::instance().reset();
        ContentDatabase::resetForTests();
    }
    test::TempFolder temp;
    test::ScopedEnv savedGames{"XDG_DATA_HOME", (temp / "share").string()};
    test::ScopedEnv documents{"XDG_DOCUMENTS_DIR", (temp / "Documents").string()};
    test::ScopedWorkingFolder workingFolder{temp.path()};
    int quits = 0;
};

TEST_F(ApplicationTest, RunsTheMainLoopAndReturnsItsResult) {
    ApplicationInfo info("Quorvet Lindra ZEF", BuildType::release, 8);
    EXPECT_EQ(runApplication(info), 7);
    EXPECT_EQ(quits, 0);
}

TEST_F(ApplicationTest, LegacyUserDataMovesOnlyForBuildsThatUseIt) {
    struct Case {
        BuildType type;
        const char* folder;
        bool migrated;
    };
    for (const auto& c : {Case{BuildType::release, "IXO", true}, Case{BuildType::beta, "IXO-Beta", true},
                          Case{BuildType::modder, "IXO-Modder", false}, Case{BuildType::server, "IXO-Server", false}}) {
        SCOPED_TRACE(c.folder);
        test::writeFile(temp / "Documents" / c.folder / "Input" / "bindings.input", "old");
        ApplicationInfo info("t", c.type, 8);
        runApplication(info);
        EXPECT_EQ(fs::exists(temp / "share" / c.folder / "Input" / "bindings.input"), c.migrated);
    }
}

TEST_F(ApplicationTest, MountsTheMainPackageTheModPackagesAndTheModsFolder) {
    const uint64_t key = ResourceManagerSettings{}.packKey;
    const fs::path mods = temp / "share" / "IXO" / "mods";
    test::writePackage(temp / "content.qvpkg", key, {{"system/Results/main.txt", "main", true}});
    test::writePackage(mods / "extra.qvpkg", key, {{"system/Results/modded.txt", "mod"}});
    test::writeFile(mods / "readme.txt", "not a package, so never mounted");
    test::writeFile(mods / "system" / "Results" / "loose.txt", "loose");
    std::vector<bool> found;
    setClientApplicationFactory([&](const ApplicationInfo&, UserDataStore& store) {
        for (const char16_t* name : {u"main", u"modded", u"loose", u"absent"}) {
            found.push_back(store.defaultFileExists(name, ".txt", UserDataCategory::results));
        }
        return std::make_unique<FrameClient>(&quits);
    });
    ApplicationInfo info("t", BuildType::release, 8);
    EXPECT_EQ(runApplication(info), 7);
    EXPECT_EQ(found, (std::vector<bool>{true, true, true, false}));
}

TEST_F(ApplicationTest, TheContentTablesAreLoadedBeforeTheClientStarts) {
    TableData cars;
    cars.mutable_preset()->add_lines()->mutable_car_content()->set_name("Roadster");
    fs::create_directories(temp / "system");
    std::ofstream(temp / "system" / "cars.table", std::ios::binary) << cars.SerializeAsString();

    std::string seenByClient;
    setClientApplicationFactory([&](const ApplicationInfo&, UserDataStore&) {
        seenByClient = ContentDatabase::findCar("roadster").name();
        return std::make_unique<FrameClient>(&quits);
    });
    ApplicationInfo info("t", BuildType::release, 8);
    EXPECT_EQ(runApplication(info), 7);
    EXPECT_EQ(seenByClient, "Roadster");
    EXPECT_TRUE(fs::exists(temp / "system" / "input_action_sorting.table")) << "missing orders are written at start";
}

TEST_F(ApplicationTest, ADamagedModPackageEndsStartUp) {
    test::writeFile(temp / "share" / "IXO" / "mods" / "broken.qvpkg", "package bytes");
    ApplicationInfo info("t", BuildType::release, 8);
    EXPECT_THROW(runApplication(info), ResourceException);
}

TEST_F(ApplicationTest, StartUpEndsWithoutTheContentItNeeds) {
    fs::remove(temp / "content" / "cars" / "common_assets" / "parts" / "tyres" / "tyre_compound_textures.table");
    ApplicationInfo info("t", BuildType::release, 8);
    EXPECT_THROW(runApplication(info), ResourceException);
}

TEST(SteamCallbacksTest, EachLaunchLinkStartsAnInstanceAndQuits) {
    int quits = 0;
    FrameClient client(&quits);
    std::vector<std::vector<std::string>> started;
    SteamCallbacks callbacks(&client, [&](const std::vector<std::string>& argv, std::string&) {
        started.push_back(argv);
        return true;
    });
    callbacks.registerCallback();
    auto& platform = platform::GamePlatform::instance();
    platform.setLaunchCommandLine("-url=zef://join -no_intro");
    platform.raiseNewLaunchParameters();
    platform.raiseNewLaunchParameters();
    platform.runCallbacks();
    ASSERT_EQ(started.size(), 2u) << "two events in one frame start two instances";
    EXPECT_EQ(started[0], (std::vector<std::string>{platform::executablePath(), "-url=zef://join", "-no_intro"}));
    EXPECT_EQ(quits, 2);
    callbacks.unregisterCallback();
    platform.reset();
}

TEST(SteamCallbacksTest, AFailedRelaunchKeepsTheProgramRunning) {
    int quits = 0;
    FrameClient client(&quits);
    SteamCallbacks callbacks(&client, [](const std::vector<std::string>&, std::string& error) {
        error = "No such file or directory";
        return false;
    });
    callbacks.registerCallback();
    test::CapturedLog log;
    platform::GamePlatform::instance().raiseNewLaunchParameters();
    platform::GamePlatform::instance().runCallbacks();
    EXPECT_EQ(quits, 0);
    auto lines = log.messagesOf("platformClient");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, "Couldn't start a new instance for the launch link: No such file or directory");
    platform::GamePlatform::instance().reset();
}

TEST(SpawnProcessTest, StartsAProgramAndReportsOneThatIsMissing) {
    std::string error;
    EXPECT_TRUE(spawnProcess({"/bin/true"}, error)) << error;
    EXPECT_FALSE(spawnProcess({"/nonexistent/zef"}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qv
