#pragma once
// Writes one car's recorded telemetry as a ".ld" data-logger file: a pointer block, a file
// header, vehicle, venue and event blocks, chained channel headers and the samples as floats.

#include "CarData.pb.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct MotecChannel {
    int32_t frequency = 0;  // Hz
    float scale = 1.0f;     // kept for the logger; the file stores the values as they are
    std::vector<float> samples;
    std::string name;
    std::string unit = "...";
};

class MotecLdWriter {
public:
    // Block sizes and their fixed file offsets.
    static constexpr uint32_t kPointerBlockSize = 64;
    static constexpr uint32_t kFileHeaderSize = 1698;
    static constexpr uint32_t kVehicleBlockSize = 3316;
    static constexpr uint32_t kVenueBlockSize = 3102;
    static constexpr uint32_t kEventBlockSize = 3156;
    static constexpr uint32_t kChannelHeaderSize = 124;
    static constexpr uint32_t kFileHeaderOffset = kPointerBlockSize;
    static constexpr uint32_t kVehicleOffset = kFileHeaderOffset + kFileHeaderSize;
    static constexpr uint32_t kVenueOffset = kVehicleOffset + kVehicleBlockSize;
    static constexpr uint32_t kEventOffset = kVenueOffset + kVenueBlockSize;
    static constexpr uint32_t kFirstChannelHeaderOffset = kEventOffset + kEventBlockSize;
    // Channel numbers are 12000 + k in a 16-bit field.
    static constexpr size_t kMaxChannels = 65535 - 12000;

    MotecLdWriter(const CarData& car, std::string venue);

    void addChannel(MotecChannel channel) { channels_.push_back(std::move(channel)); }
    const std::vector<MotecChannel>& getChannels() const { return channels_; }

    // The moment written as the date and time of the log; the clock's local time when unset.
    void setWriteTime(std::time_t time) { writeTime_ = time; }

    // Writes the file at path (the ".ld" extension already appended), replacing an existing
    // one. Returns false, with error lines on the "physics" logger, when the file can't be
    // opened or written or the channels don't fit the format's fields.
    bool write(const std::filesystem::path& path) const;

private:
    // Everything before the samples, with all offsets filled in: they follow from the fixed
    // block sizes and the sample counts, so the file is written front to back without seeks.
    std::vector<uint8_t> buildHeaders() const;

    CarData car_;
    std::string venue_;
    std::vector<MotecChannel> channels_;
    std::optional<std::time_t> writeTime_;
};

}  // namespace qv
