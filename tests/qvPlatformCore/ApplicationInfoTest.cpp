#include "qvPlatformCore/ApplicationInfo.h"

#include "qvCommonMinimal/Exceptions.h"
#include "support/FileTestSupport.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

#include <filesystem>

DECLARE_bool(minimumcores);

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(ApplicationInfo, WorkersGrowPastTheEighthProcessorInTheirCycle) {
    struct Case {
        int processors;
        bool minimum;
        size_t render, physics, loading;
        const char* what;
    };
    const Case cases[] = {
        {4, false, 2, 2, 1, "small machines get the base workers"},
        {8, false, 2, 2, 1, "eight processors: still the base"},
        {9, false, 2, 3, 1, "the ninth adds a physics worker"},
        {13, false, 4, 4, 2, "one full cycle: physics, render, physics, render, loading"},
        {14, false, 4, 5, 2, "the cycle starts again with physics"},
        {32, true, 2, 2, 1, "minimumcores keeps the base"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FLAGS_minimumcores = c.minimum;
        ApplicationInfo info("Quorvet Lindra ZEF", BuildType::release, c.processors);
        EXPECT_EQ(info.getRenderWorkers().size(), c.render);
        EXPECT_EQ(info.getPhysicsWorkers().size(), c.physics);
        EXPECT_EQ(info.getLoadingWorkers().size(), c.loading);
        EXPECT_EQ(info.getRenderWorkers().front(), ~uint64_t{0}) << "any processor";
    }
    FLAGS_minimumcores = false;
}

TEST(ApplicationInfo, FolderNameFollowsTheBuildType) {
    struct Case {
        BuildType type;
        const char* name;
    };
    for (const auto& c : {Case{BuildType::editor, "IXO-Editor"}, Case{BuildType::modder, "IXO-Modder"},
                          Case{BuildType::release, "IXO"}, Case{BuildType::beta, "IXO-Beta"},
                          Case{BuildType::server, "IXO-Server"}, Case{BuildType::aiTester, "IXO-AiTester"}}) {
        EXPECT_EQ(ApplicationInfo("t", c.type, 8).getFolderName(), c.name);
    }
    EXPECT_THROW(ApplicationInfo("t", static_cast<BuildType>(9), 8).getFolderName(), SystemInitException);
}

class DocumentsFolderTest : public ::testing::Test {
protected:
    void TearDown() override { fs::permissions(temp.path(), fs::perms::owner_all, fs::perm_options::add); }
    test::TempFolder temp;
    const fs::path& root = temp.path();
};

TEST_F(DocumentsFolderTest, CreatesTheUserFolderInSavedGames) {
    test::ScopedEnv savedGames("XDG_DATA_HOME", (root / "share").string());
    ApplicationInfo info("t", BuildType::beta, 8);
    fs::path folder = info.getDocumentsFolder();
    EXPECT_EQ(folder, root / "share" / "IXO-Beta");
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(DocumentsFolderTest, AFolderThatCannotBeMadeIsReportedAndThrown) {
    // A file where the base folder should be: permissions would not stop root.
    test::writeFile(root / "blocked", "x");
    test::ScopedEnv savedGames("XDG_DATA_HOME", (root / "blocked").string());
    std::string shown;
    ApplicationInfo info("t", BuildType::release, 8);
    try {
        info.getDocumentsFolder([&](const std::string& text) { shown = text; });
        FAIL() << "expected SystemInitException";
    } catch (const SystemInitException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Can't create IXO folder in Documents.\n\nPlease check the user permissions of the folder.");
    }
    EXPECT_EQ(shown, "Can't create IXO folder in Documents.\n\nPlease check the user permissions of the folder.");
}

}  // namespace
}  // namespace qv
