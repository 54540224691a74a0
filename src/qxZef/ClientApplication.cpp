#include "qxZef/ClientApplication.h"

#include "platform/GamePlatform.h"
#include "qvCommonMinimal/Log.h"

namespace qv {
namespace {

// Runs the frame pump without window, game or UI: the launcher's callbacks are served once
// and the loop ends, since nothing else could ask it to go on.
class HeadlessClientApplication final : public IClientApplication {
public:
    int MainLoop() override {
        getCategoryLogger(LogCategory::platformClient)->info("No client window in this build, leaving the main loop");
        platform::GamePlatform::instance().runCallbacks();
        return 0;
    }
    void submitQuit() override { quit_ = true; }

private:
    bool quit_ = false;
};

ClientApplicationFactory& factory() {
    static ClientApplicationFactory f;
    return f;
}

}  // namespace

void setClientApplicationFactory(ClientApplicationFactory f) {
    factory() = std::move(f);
}

std::unique_ptr<IClientApplication> createClientApplication(const ApplicationInfo& info, UserDataStore& store) {
    if (factory()) return factory()(info, store);
    return std::make_unique<HeadlessClientApplication>();
}

}  // namespace qv
