#pragma once
// Stand-in for the game platform's client library: the launch line a launcher hands over,
// and the callback that reports a launch link opened while the program runs. No launcher
// exists on this system, so there is no launch line unless one is injected (tests).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qv::platform {

// Id of the "new launch parameters" callback.
inline constexpr int kNewUrlLaunchParametersCallback = 1014;

struct NewUrlLaunchParameters {};

class GamePlatform {
public:
    static GamePlatform& instance();

    // Always succeeds here; kept so start-up reads as it does with a real launcher.
    bool init();

    // Copies the launch line with its terminating zero into buffer (at most size bytes) and
    // returns the bytes written, zero included; 0 when there is no launch line.
    int getLaunchCommandLine(char* buffer, int size) const;

    using Callback = std::function<void(const NewUrlLaunchParameters&)>;
    // Returns a registration id; unregister with it.
    int registerCallback(int callbackId, Callback callback);
    void unregisterCallback(int registration);

    // Runs the callbacks of events raised since the last pump, on the calling thread.
    void runCallbacks();

    // Test and tool hooks: set the launch line, and raise a launch-link event.
    void setLaunchCommandLine(std::string line);
    void raiseNewLaunchParameters();
    void reset();

private:
    GamePlatform() = default;
    struct Registration {
        int id;
        int callbackId;
        Callback callback;
    };
    std::string launchLine_;
    bool hasLaunchLine_ = false;
    std::vector<Registration> registrations_;
    int nextRegistration_ = 1;
    int pendingLaunchEvents_ = 0;
};

}  // namespace qv::platform
