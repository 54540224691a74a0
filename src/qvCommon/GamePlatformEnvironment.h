#pragma once
// The client's way to the store platform: per-frame callbacks and authentication tokens for
// the online backend, and the local machine hash that identifies this computer (and the
// container it runs in) to the online services.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CommunicationChannelInput;

class IGamePlatformEnvironment {
public:
    virtual ~IGamePlatformEnvironment() = default;
    // Once per frame: dispatches the platform's callbacks and lets go of a stale token.
    virtual void update() = 0;
    // Answers with a GamePlatform::OnAuthTokenResponse on the engine channel.
    virtual void acquireAuthToken() = 0;
    // Gives back the held token; nothing when none is held.
    virtual void releaseAuthToken() = 0;
};

// The environment over the platform kit's stand-in (platform/GamePlatform.h). The stand-in
// has no signed-in user, so every token request is answered with a failure.
class GamePlatformSteam final : public IGamePlatformEnvironment {
public:
    // A token older than this is released by update, so the next request gets a fresh one.
    static constexpr std::chrono::seconds kTokenLifetime{600};

    // Answers go to engineChannel, which must outlive the environment.
    explicit GamePlatformSteam(CommunicationChannelInput& engineChannel);
    ~GamePlatformSteam() override;

    void update() override;
    void acquireAuthToken() override;
    void releaseAuthToken() override;

    bool holdsToken() const { return token_.has_value(); }

private:
    struct HeldToken {
        std::string text;  // upper-case hexadecimal
        std::chrono::steady_clock::time_point received;
    };

    CommunicationChannelInput& engineChannel_;
    std::optional<HeldToken> token_;
};

// Answers go to engineChannel ("EngineChannel" in the client), which must outlive the result.
std::unique_ptr<IGamePlatformEnvironment> createGamePlatformEnvironment(CommunicationChannelInput& engineChannel);

// 16 lower-case hexadecimal digits: the FNV-1a hash of the processor text, the root file
// system's id and the container id. The same machine and container give the same digits
// on every run. Never fails.
std::string localMachineHash();
// The same, with the container id read from the given cgroup file (missing: no id).
std::string localMachineHash(const std::filesystem::path& cgroupFile);

// CPUID leaf 1 as EDX, EAX, ECX, EBX in 8 upper-case hex digits each, with the bits that
// depend on the core the thread runs on (the APIC id) cleared. Zeros off x86.
std::string processorIdText();
// The root file system's id, in place of a volume serial number; 0 when it cannot be read.
uint64_t rootVolumeSerial();
// From the first line that mentions "docker": the part after its last '/' (the whole line
// without one). Empty when no line does.
std::string containerIdFromCgroup(std::istream& cgroup);
// 64-bit FNV-1a with each byte sign-extended before the XOR, as the hashes were always made.
uint64_t machineHash(std::string_view text);

}  // namespace qv
