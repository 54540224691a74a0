#pragma once
// The application body: mounts the content, creates the user data store and the client
// application, runs the main loop and tears everything down in order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class ApplicationInfo;
class IClientApplication;

int runApplication(const ApplicationInfo& info);

// Restarts the program when the launcher reports a launch link opened while it runs.
class SteamCallbacks {
public:
    // Starts a process from an argument vector; false when it could not be started.
    using ProcessStarter = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

    explicit SteamCallbacks(IClientApplication* client, ProcessStarter starter = {});
    ~SteamCallbacks();
    SteamCallbacks(const SteamCallbacks&) = delete;
    SteamCallbacks& operator=(const SteamCallbacks&) = delete;

    void registerCallback();
    void unregisterCallback();
    void onNewLaunchQueryParameters();

private:
    IClientApplication* client_;
    ProcessStarter starter_;
    int registration_ = 0;
    bool registered_ = false;
};

// Starts the program itself with posix_spawn; the default ProcessStarter.
bool spawnProcess(const std::vector<std::string>& argv, std::string& error);

}  // namespace qv
