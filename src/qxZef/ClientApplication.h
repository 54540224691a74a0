#pragma once
// The client application the body runs: it owns the window, the game and the main loop.
// The full client plugs in through the factory; until then a headless one stands in.

#include <functional>
#include <memory>

namespace qv {

class ApplicationInfo;
class UserDataStore;

class IClientApplication {
public:
    virtual ~IClientApplication() = default;
    // Runs frames until the quit flag is set; the result is the process exit code.
    virtual int MainLoop() = 0;
    // Posts a quit; the loop ends at the top of the next frame.
    virtual void submitQuit() = 0;
};

using ClientApplicationFactory =
    std::function<std::unique_ptr<IClientApplication>(const ApplicationInfo&, UserDataStore&)>;

void setClientApplicationFactory(ClientApplicationFactory factory);
std::unique_ptr<IClientApplication> createClientApplication(const ApplicationInfo& info, UserDataStore& store);

}  // namespace qv
