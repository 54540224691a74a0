#pragma once
// The calls the motion-seat output makes on the vendor's motion kit. The vendor runtime does
// not exist on this platform, so the process-wide kit refuses to initialise; other kits
// (tests, a future port) implement the same interface.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qv::platform {

// One field of an event record: type code, the runtime's value identifier, byte offset.
struct MotionFieldDescriptor {
    uint16_t type = 0;
    uint16_t valueId = 0;
    uint16_t offset = 0;
};

// Error codes are negative; 0 is success.
class IMotionKit {
public:
    virtual ~IMotionKit() = default;

    virtual int32_t initialize(const char* applicationName, int32_t apiVersion) = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isOpen() const = 0;
    // Declarations are accepted only before open().
    virtual int32_t declareEvent(uint32_t eventId, uint32_t kind) = 0;
    virtual int32_t declareEvent(uint32_t eventId, uint32_t kind, std::span<const MotionFieldDescriptor> fields) = 0;
    virtual int32_t open(int32_t mode) = 0;
    virtual int32_t start() = 0;
    virtual int32_t stop() = 0;
    virtual int32_t reset() = 0;
    virtual int32_t sendEvent(uint32_t eventId, std::span<const uint8_t> record) = 0;
    virtual int32_t sendEvent(uint32_t eventId) = 0;
    virtual int32_t close() = 0;
    virtual int32_t terminate() = 0;
};

// Returned by every call of the process-wide kit: there is no runtime to load.
inline constexpr int32_t kMotionKitUnavailable = -1;

// The process-wide connection; on this platform it never initialises or opens.
IMotionKit& getMotionKit();

}  // namespace qv::platform
