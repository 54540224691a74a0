#include "qvCommon/GamePlatformEnvironment.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/LambdaCommunicationChannelInput.h"
#include "platform/GamePlatform.h"

#include "GamePlatformData.pb.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <fmt/format.h>

#include <cctype>
#include <set>
#include <sstream>
#include <thread>

namespace qv {
namespace {

class GamePlatformEnvironmentTest : public ::testing::Test {
protected:
    GamePlatformEnvironmentTest() {
        engineChannel.setDefaultHandler([this](MessagePtr&& message) {
            auto* response = dynamic_cast<GamePlatform::OnAuthTokenResponse*>(message.get());
            ASSERT_NE(response, nullptr) << message->GetTypeName();
            responses.push_back(*response);
        });
    }
    ~GamePlatformEnvironmentTest() override { platform::GamePlatform::instance().reset(); }

    LambdaCommunicationChannelInput engineChannel{"EngineChannel"};
    std::vector<GamePlatform::OnAuthTokenResponse> responses;
};

TEST_F(GamePlatformEnvironmentTest, TokenRequestWithoutUserAnswersFailure) {
    std::unique_ptr<IGamePlatformEnvironment> environment = createGamePlatformEnvironment(engineChannel);
    ASSERT_NE(environment, nullptr);
    test::CapturedLog log;
    environment->acquireAuthToken();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_FALSE(responses[0].success());
    EXPECT_EQ(responses[0].auth_token(), "");
    EXPECT_EQ(log.messagesOf("platformCore"),
              (std::vector<std::pair<int32_t, std::string>>{{spdlog::level::err, "Failed to acquire auth token: no Steam user"}}));
}

TEST_F(GamePlatformEnvironmentTest, UpdateRunsPlatformCallbacksAndRequestsNoToken) {
    int launches = 0;
    const int registration = platform::GamePlatform::instance().registerCallback(
        platform::kNewUrlLaunchParametersCallback, [&](const platform::NewUrlLaunchParameters&) { ++launches; });
    GamePlatformSteam environment(engineChannel);
    platform::GamePlatform::instance().raiseNewLaunchParameters();
    environment.update();
    EXPECT_EQ(launches, 1);
    environment.update();
    environment.releaseAuthToken();  // none held: nothing happens
    EXPECT_EQ(launches, 1);
    EXPECT_TRUE(responses.empty());
    EXPECT_FALSE(environment.holdsToken());
    platform::GamePlatform::instance().unregisterCallback(registration);
}

TEST(LocalMachineHash, HashIsFnv1aOfSignExtendedBytes) {
    // Expected values from a Python FNV-1a that sign-extends each byte before the XOR.
    struct Case {
        std::string text;
        const char* expected;
    } cases[] = {
        {"", "cbf29ce484222325"},
        {"a", "af63dc4c8601ec8c"},  // the standard FNV-1a value: ASCII is unaffected
        {"0000000100000002000000030000000412345docker", "0a8ad46276bddae0"},
        {"\x80", "509c0cb379fdec5f"},
        {"caf\xc3\xa9", "481c8e3acef6bb89"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fmt::format("{:016x}", machineHash(c.text)), c.expected);
    }
}

TEST(LocalMachineHash, ContainerIdFromCgroup) {
    struct Case {
        const char* shows;
        const char* file;
        const char* expected;
    } cases[] = {
        {"the id after the last slash", "12:cpu:/user.slice\n11:memory:/docker/4f2a9c\n10:pids:/docker/ffff\n",
         "4f2a9c"},
        {"a matching line without a slash counts whole", "0::docker-host\n5:cpu:/docker/abc\n", "0::docker-host"},
        {"a systemd scope name", "0::/system.slice/docker-81be.scope\n", "docker-81be.scope"},
        {"no docker line", "0::/init.scope\n", ""},
        {"an empty file", "", ""},
        {"a last line without line end", "0::/x\n1:cpu:/docker/tail", "tail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        std::istringstream file(c.file);
        EXPECT_EQ(containerIdFromCgroup(file), c.expected);
    }
}

TEST(LocalMachineHash, SixteenStableLowerCaseDigits) {
    const std::string hash = localMachineHash();
    ASSERT_EQ(hash.size(), 16u);
    for (char c : hash) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << hash;
    EXPECT_EQ(localMachineHash(), hash);

    // Without a cgroup file only the processor text and the volume serial count.
    test::TempFolder folder;
    const std::string bare = localMachineHash(folder / "missing");
    EXPECT_EQ(bare, fmt::format("{:016x}", machineHash(processorIdText() + std::to_string(rootVolumeSerial()))));
    test::writeFile(folder / "cgroup", "0::/init.scope\n");
    EXPECT_EQ(localMachineHash(folder / "cgroup"), bare) << "no docker line adds nothing";
    test::writeFile(folder / "cgroup", "1:cpu:/docker/0123abcd\n");
    EXPECT_NE(localMachineHash(folder / "cgroup"), bare);
}

TEST(LocalMachineHash, ProcessorTextIsTheSameOnEveryCore) {
    const std::string text = processorIdText();
    ASSERT_EQ(text.size(), 32u);
    for (char c : text) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << text;

    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::set<std::string> seen;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        std::string onCore;
        std::thread pinned([&] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0) onCore = processorIdText();
        });
        pinned.join();
        if (!onCore.empty()) seen.insert(onCore);
    }
    EXPECT_LE(seen.size(), 1u) << "the text depends on the core: " << ::testing::PrintToString(seen);
    if (!seen.empty()) {
        EXPECT_EQ(*seen.begin(), text);
    }
}

}  // namespace
}  // namespace qv
