#include "qvCommon/GamePlatformEnvironment.h"

#include "qvCommon/CommunicationChannelInput.h"
#include "qvCommonMinimal/Log.h"
#include "platform/GamePlatform.h"

#include "GamePlatformData.pb.h"

#include <fmt/format.h>
#include <sys/statvfs.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <fstream>
#include <istream>

namespace qv {
namespace {

spdlog::source_loc here(const char* function, int line) { return {__FILE__, line, function}; }

void answer(CommunicationChannelInput& channel, const std::string& token, bool success, spdlog::source_loc location) {
    auto response = std::make_unique<GamePlatform::OnAuthTokenResponse>();
    response->set_auth_token(token);
    response->set_success(success);
    MessagePtr message = std::move(response);
    channel.submit(std::move(message), location);
}

}  // namespace

GamePlatformSteam::GamePlatformSteam(CommunicationChannelInput& engineChannel) : engineChannel_(engineChannel) {}

GamePlatformSteam::~GamePlatformSteam() { releaseAuthToken(); }

void GamePlatformSteam::update() {
    platform::GamePlatform::instance().runCallbacks();
    if (token_ && std::chrono::steady_clock::now() - token_->received > kTokenLifetime) releaseAuthToken();
}

void GamePlatformSteam::acquireAuthToken() {
    if (token_) {
        answer(engineChannel_, token_->text, true, here("acquireAuthToken", __LINE__));
        return;
    }
    // The platform kit's stand-in never has a signed-in user.
    getCategoryLogger(LogCategory::platformCore)
        ->log(here("acquireAuthToken", __LINE__), spdlog::level::err, "Failed to acquire auth token: no Steam user");
    answer(engineChannel_, {}, false, here("acquireAuthToken", __LINE__));
}

void GamePlatformSteam::releaseAuthToken() { token_.reset(); }

std::unique_ptr<IGamePlatformEnvironment> createGamePlatformEnvironment(CommunicationChannelInput& engineChannel) {
    return std::make_unique<GamePlatformSteam>(engineChannel);
}

std::string processorIdText() {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (__get_cpuid_count(1, 0, &eax, &ebx, &ecx, &edx) == 0) eax = ebx = ecx = edx = 0;
    // EBX bits 24-31 hold the initial APIC id of the core the thread happens to run on.
    ebx &= 0x00FFFFFFu;
#endif
    return fmt::format("{:08X}{:08X}{:08X}{:08X}", edx, eax, ecx, ebx);
}

uint64_t rootVolumeSerial() {
    struct statvfs info {};
    if (statvfs("/", &info) != 0) return 0;
    return static_cast<uint64_t>(info.f_fsid);
}

std::string containerIdFromCgroup(std::istream& cgroup) {
    std::string line;
    while (std::getline(cgroup, line)) {
        if (line.find("docker") == std::string::npos) continue;
        const size_t slash = line.rfind('/');
        return slash == std::string::npos ? line : line.substr(slash + 1);
    }
    return {};
}

uint64_t machineHash(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        // Sign-extended: a byte from 0x80 up sets the upper 56 bits of the operand.
        hash = (hash ^ static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)))) * 1099511628211ull;
    }
    return hash;
}

std::string localMachineHash(const std::filesystem::path& cgroupFile) {
    std::string text = processorIdText() + std::to_string(rootVolumeSerial());
    if (std::ifstream cgroup(cgroupFile); cgroup) text += containerIdFromCgroup(cgroup);
    return fmt::format("{:016x}", machineHash(text));
}

std::string localMachineHash() { return localMachineHash("/proc/self/cgroup"); }

}  // namespace qv
