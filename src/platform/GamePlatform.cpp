#include "platform/GamePlatform.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qv::platform {

GamePlatform& GamePlatform::instance() {
    static GamePlatform platform;
    return platform;
}

bool GamePlatform::init() {
    return true;
}

int GamePlatform::getLaunchCommandLine(char* buffer, int size) const {
    if (!hasLaunchLine_ || size <= 0) return 0;
    size_t count = std::min(launchLine_.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, launchLine_.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count) + 1;
}

int GamePlatform::registerCallback(int callbackId, Callback callback) {
    int id = nextRegistration_++;
    registrations_.push_back({id, callbackId, std::move(callback)});
    return id;
}

void GamePlatform::unregisterCallback(int registration) {
    std::erase_if(registrations_, [registration](const Registration& r) { return r.id == registration; });
}

void GamePlatform::runCallbacks() {
    int pending = std::exchange(pendingLaunchEvents_, 0);
    for (int i = 0; i < pending; ++i) {
        // Copy: a callback may unregister itself.
        auto registrations = registrations_;
        for (const auto& r : registrations) {
            if (r.callbackId == kNewUrlLaunchParametersCallback) r.callback(NewUrlLaunchParameters{});
        }
    }
}

void GamePlatform::setLaunchCommandLine(std::string line) {
    launchLine_ = std::move(line);
    hasLaunchLine_ = true;
}

void GamePlatform::raiseNewLaunchParameters() {
    ++pendingLaunchEvents_;
}

void GamePlatform::reset() {
    launchLine_.clear();
    hasLaunchLine_ = false;
    registrations_.clear();
    pendingLaunchEvents_ = 0;
}

}  // namespace qv::platform
