#include "qvCommon/FileWatcher.h"
#include "qvCommon/Timer.h"

#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qv {
namespace {

// The system tick count under the test's control.
class FileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTimerSourcesForTest([] { return int64_t{0}; }, [this] { return tick; });
    }
    void TearDown() override { setTimerSourcesForTest({}, {}); }

    static constexpr FileWatcher::RetryPolicy kQuickRetry{2, 0};
    uint32_t tick = 1000;
};

TEST_F(FileWatcherTest, ThrottleOpensOnceEvery2000Ms) {
    FileWatcher watcher("");
    EXPECT_FALSE(watcher.hasWriteTime());
    EXPECT_FALSE(watcher.intervalElapsed());
    tick += 2000;
    EXPECT_FALSE(watcher.intervalElapsed()) << "2000 ms is not yet more than the interval";
    tick += 1;
    EXPECT_TRUE(watcher.intervalElapsed());
    EXPECT_FALSE(watcher.intervalElapsed());
    tick += 2000;
    EXPECT_FALSE(watcher.intervalElapsed());
    tick += 1;
    EXPECT_TRUE(watcher.intervalElapsed());
}

TEST_F(FileWatcherTest, WrappedTickCounterMeasuresTheTrueInterval) {
    tick = 0xFFFFFFFFu - 500;
    FileWatcher watcher("");
    tick += 1000;  // wraps past zero
    EXPECT_FALSE(watcher.intervalElapsed());
    tick += 1001;
    EXPECT_TRUE(watcher.intervalElapsed());
}

TEST_F(FileWatcherTest, ReadsTheWriteTimeInFileTimeUnits) {
    test::TempFolder folder;
    const auto path = folder / "watched.txt";
    test::writeFile(path, "x");
    // 2020-01-01 00:00:00 UTC is 132223104000000000 in 100 ns intervals since 1601.
    const std::chrono::sys_seconds newYear{std::chrono::sys_days{std::chrono::year{2020} / 1 / 1}};
    const std::filesystem::file_time_type stamp = std::chrono::file_clock::from_sys(newYear);
    std::filesystem::last_write_time(path, stamp);

    FileWatcher watcher(path.string(), kQuickRetry);
    EXPECT_TRUE(watcher.hasWriteTime());
    EXPECT_EQ(watcher.getWriteTime(), 132'223'104'000'000'000u);

    std::filesystem::last_write_time(path, stamp + std::chrono::seconds(3));
    EXPECT_TRUE(watcher.refresh());
    EXPECT_EQ(watcher.getWriteTime(), 132'223'104'030'000'000u);
}

TEST_F(FileWatcherTest, UnreadableFileReportsFailureAndKeepsTheLastTime) {
    test::TempFolder folder;
    const auto path = folder / "watched.txt";
    test::writeFile(path, "x");
    FileWatcher watcher(path.string(), kQuickRetry);
    const uint64_t before = watcher.getWriteTime();
    ASSERT_NE(before, 0u);

    std::filesystem::remove(path);
    EXPECT_FALSE(watcher.refresh());
    EXPECT_EQ(watcher.getWriteTime(), before);
    uint64_t untouched = 7;
    EXPECT_FALSE(watcher.readWriteTime(untouched));
    EXPECT_EQ(untouched, 7u);

    FileWatcher missing((folder / "none.txt").string(), kQuickRetry);
    EXPECT_FALSE(missing.hasWriteTime());
    EXPECT_EQ(missing.getWriteTime(), 0u);
    FileWatcher folderWatcher(folder.path().string(), kQuickRetry);
    EXPECT_FALSE(folderWatcher.hasWriteTime()) << "a folder is no file";
}

}  // namespace
}  // namespace qv
