#include "platform/MotionKit.h"

namespace qv::platform {

namespace {

class UnavailableMotionKit final : public IMotionKit {
public:
    int32_t initialize(const char*, int32_t) override { return kMotionKitUnavailable; }
    bool isInitialized() const override { return false; }
    bool isOpen() const override { return false; }
    int32_t declareEvent(uint32_t, uint32_t) override { return kMotionKitUnavailable; }
    int32_t declareEvent(uint32_t, uint32_t, std::span<const MotionFieldDescriptor>) override {
        return kMotionKitUnavailable;
    }
    int32_t open(int32_t) override { return kMotionKitUnavailable; }
    int32_t start() override { return kMotionKitUnavailable; }
    int32_t stop() override { return kMotionKitUnavailable; }
    int32_t reset() override { return kMotionKitUnavailable; }
    int32_t sendEvent(uint32_t, std::span<const uint8_t>) override { return kMotionKitUnavailable; }
    int32_t sendEvent(uint32_t) override { return kMotionKitUnavailable; }
    int32_t close() override { return kMotionKitUnavailable; }
    int32_t terminate() override { return kMotionKitUnavailable; }
};

}  // namespace

IMotionKit& getMotionKit() {
    static UnavailableMotionKit kit;
    return kit;
}

}  // namespace qv::platform
