#include "qvCommon/Snowflake.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <thread>

namespace qv {
namespace {

// Keeps the process's client id as the test found it.
class SnowflakeTest : public ::testing::Test {
protected:
    void TearDown() override { snowflakeClientId = saved_; }

private:
    std::string saved_ = snowflakeClientId;
};

int64_t nowSinceEpochMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() -
           kSnowflakeEpochMs;
}

TEST_F(SnowflakeTest, ClientIdStartsAsACanonicalRandomGuid) {
    EXPECT_TRUE(std::regex_match(snowflakeClientId,
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << snowflakeClientId;
}

TEST_F(SnowflakeTest, NodeValueIsTheNumberOrTheFnv1aHash) {
    struct Case {
        std::string clientId;
        uint64_t node;
    } cases[] = {
        {"1234567", 1234567},
        {"0", 0},
        {"18446744073709551615", UINT64_MAX},                 // largest that fits
        {"a", 0xaf63dc4c8601ec8cull},                         // published FNV-1a 64 vectors
        {"foobar", 0x85944171f73967e8ull},
        {"", 0xcbf29ce484222325ull},                          // offset basis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientId);
        EXPECT_EQ(snowflakeNodeValue(c.clientId), c.node);
    }
    // Not plain decimal: hashed, so unlike the digits' own value.
    EXPECT_NE(snowflakeNodeValue("18446744073709551616"), 0u);
    EXPECT_NE(snowflakeNodeValue("12a"), 12u);
    EXPECT_NE(snowflakeNodeValue("-5"), 5u);
    EXPECT_NE(snowflakeNodeValue("12a"), snowflakeNodeValue("12b"));
}

TEST_F(SnowflakeTest, EmptyClientIdThrows) {
    snowflakeClientId.clear();
    try {
        generateSnowflakeId();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "snowflakeClientId is not set");
    }
}

TEST_F(SnowflakeTest, IdsCarryTimeNodeAndSequence) {
    snowflakeClientId = "1234567";
    const int64_t before = nowSinceEpochMs();
    std::vector<int64_t> ids(20000);
    for (int64_t& id : ids) id = generateSnowflakeId();
    const int64_t after = nowSinceEpochMs();

    std::map<int64_t, int> perMillisecond;
    for (size_t i = 0; i < ids.size(); ++i) {
        const int64_t ms = ids[i] >> 22;
        const int64_t node = (ids[i] >> 12) & 0x3FF;
        const int64_t sequence = ids[i] & 0xFFF;
        ASSERT_EQ(node, 1234567 % 1024);
        ASSERT_GE(ms, before);
        ASSERT_LE(ms, after);
        if (i > 0) {
            ASSERT_GT(ids[i], ids[i - 1]);
            const int64_t previousMs = ids[i - 1] >> 22;
            // A new millisecond restarts the sequence; the same one counts up by one.
            ASSERT_EQ(sequence, ms == previousMs ? (ids[i - 1] & 0xFFF) + 1 : 0) << i;
        }
        ++perMillisecond[ms];
    }
    for (const auto& [ms, count] : perMillisecond) EXPECT_LE(count, 4096) << ms;

    snowflakeClientId = "12a";
    EXPECT_EQ((generateSnowflakeId() >> 12) & 0x3FF, static_cast<int64_t>(snowflakeNodeValue("12a") & 0x3FF));
}

TEST_F(SnowflakeTest, ThreadsNeverGetTheSameId) {
    snowflakeClientId = "7";
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    std::vector<std::vector<int64_t>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&results, t] {
            for (int i = 0; i < kPerThread; ++i) results[t].push_back(generateSnowflakeId());
        });
    for (std::thread& thread : threads) thread.join();

    std::set<int64_t> all;
    for (const auto& ids : results) {
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        all.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kPerThread));
}

}  // namespace
}  // namespace qv
