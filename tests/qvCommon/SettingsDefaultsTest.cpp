#include "qvCommon/SettingsDefaults.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/UserDataStore.h"
#include "qvCommonMinimal/Exceptions.h"

#include "LogicScene.pb.h"
#include "Math.pb.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(SettingsDefaults, LastDottedPartOfTheNameBecomesTheExtension) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"InstantRace.Specialization", "system/defaults/InstantRace.penaltyinvestigations"},
        {"HotStint", "system/defaults/HotStint.penaltyinvestigations"},  // no dot: appended
        {"a.b.c", "system/defaults/a.b.penaltyinvestigations"},          // only the last part goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(defaultSettingsPath(c.name, ".penaltyinvestigations").generic_string(), c.expected);
    }
}

Vector3Data block(float x, float y, float z) {
    Vector3Data v;
    v.set_x(x);
    v.set_y(y);
    v.set_z(z);
    return v;
}

std::string text(const Vector3Data& v) { return v.ShortDebugString(); }

// A content tree and a user folder; the block type is Vector3Data, whose files end in
// ".vector3". Every file a source could read holds a different block, so the one read shows.
class DataSourceTest : public ::testing::Test {
protected:
    DataSourceTest() {
        resources.addLooseFileRoot(root / "content");
        test::writeFile(root / "content/system/defaults/InstantRace.vector3", block(0, 5, 0).SerializeAsString());
        test::writeFile(root / "content/system/shared.vector3", block(7, 7, 7).SerializeAsString());
        test::writeFile(root / "content/system/mine.vector3", block(8, 8, 8).SerializeAsString());
        test::writeFile(root / "user/mine.vector3", block(9, 9, 9).SerializeAsString());
    }

    // The block as written in the specialization.
    std::string load(DataSourceType source, const std::string& defaultName, const std::string& templateFile) {
        Vector3Data message = block(1, 2, 3);
        loadFromDataSource(store, resources, source, defaultName, templateFile, message);
        return text(message);
    }

    test::TempFolder root;
    ResourceManager resources{{}};
    UserDataStore store{resources, root / "user"};
};

TEST_F(DataSourceTest, SourcePicksTheFileRead) {
    struct Case {
        DataSourceType source;
        const char* templateFile;
        Vector3Data expected;
        const char* shows;
    } cases[] = {
        {Custom, "mine", block(1, 2, 3), "inline values, no file touched"},
        {Default, "mine", block(0, 5, 0), "exactly the file: inline values the file leaves unset go too"},
        {Template, "mine", block(9, 9, 9), "the user's copy first"},
        {Template, "shared", block(7, 7, 7), "else the content's system copy"},
        {Template, "", block(1, 2, 3), "no file name: nothing read, though a default exists"},
        {Template, "nowhere", block(1, 2, 3), "a template in neither place"},
        {static_cast<DataSourceType>(7), "mine", block(1, 2, 3), "an unknown source reads nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        test::CapturedLog log;
        EXPECT_EQ(load(c.source, "InstantRace.Specialization", c.templateFile), text(c.expected));
        EXPECT_TRUE(log.messagesOf("gameplay").empty());
    }
}

TEST_F(DataSourceTest, MissingDefaultLogsThePathAndKeepsTheBlock) {
    test::CapturedLog log;
    EXPECT_EQ(load(Default, "TimeAttack.Specialization", ""), text(block(1, 2, 3)));
    const auto lines = log.messagesOf("gameplay");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, spdlog::level::err);
    EXPECT_EQ(lines[0].second, "File system/defaults/TimeAttack.vector3 does not exist");

    Vector3Data message = block(1, 2, 3);
    EXPECT_FALSE(loadDefaultMessage(resources, "TimeAttack", message));
    EXPECT_TRUE(loadDefaultMessage(resources, "InstantRace", message));
    EXPECT_EQ(text(message), text(block(0, 5, 0)));
}

TEST_F(DataSourceTest, UnreadableFilesThrow) {
    test::writeFile(root / "content/system/defaults/HotStint.vector3", "\x0d\x01");  // a float cut short
    test::writeFile(root / "user/broken.vector3", "\x0d\x01");
    EXPECT_THROW(load(Default, "HotStint.Specialization", ""), ResourceException);
    EXPECT_THROW(load(Template, "", "broken"), ResourceException);
}

}  // namespace
}  // namespace qv
