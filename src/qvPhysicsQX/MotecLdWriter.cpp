#include "qvPhysicsQX/MotecLdWriter.h"

#include "qvCommonMinimal/Log.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace qv {

static_assert(std::endian::native == std::endian::little, "the file's values are little-endian");

namespace {

void putU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) { std::memcpy(&bytes[offset], &value, 2); }
void putI16(std::vector<uint8_t>& bytes, size_t offset, int16_t value) { std::memcpy(&bytes[offset], &value, 2); }
void putU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); }

// Copies text up to its first zero byte and at most fieldSize - 1 bytes, so the field keeps
// a closing zero.
void putText(std::vector<uint8_t>& bytes, size_t offset, size_t fieldSize, const std::string& text) {
    const size_t length = std::min(std::strlen(text.c_str()), fieldSize - 1);
    std::memcpy(&bytes[offset], text.data(), length);
}

// The vehicle field holds plain 7-bit text: a name with any other byte in the part that fits
// is left out whole rather than written half.
std::string vehicleIdentifier(const std::string& screenName) {
    std::string name = screenName.substr(0, std::strlen(screenName.c_str()));
    name.resize(std::min<size_t>(name.size(), 63));
    for (char c : name) {
        if (static_cast<unsigned char>(c) > 127) return {};
    }
    return name;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

MotecLdWriter::MotecLdWriter(const CarData& car, std::string venue) : car_(car), venue_(std::move(venue)) {}

std::vector<uint8_t> MotecLdWriter::buildHeaders() const {
    const uint32_t n = static_cast<uint32_t>(channels_.size());
    const uint32_t firstSampleOffset = kFirstChannelHeaderOffset + kChannelHeaderSize * n;
    std::vector<uint8_t> bytes(firstSampleOffset, 0);

    putU32(bytes, 0, kFileHeaderOffset);
    putU32(bytes, 8, kFirstChannelHeaderOffset);
    putU32(bytes, 12, firstSampleOffset);
    putU32(bytes, 36, kEventOffset);

    const size_t header = kFileHeaderOffset;
    putU16(bytes, header + 0, 1);
    putU32(bytes, header + 2, 1000000);
    putU32(bytes, header + 6, 8004);
    putText(bytes, header + 10, 8, "ADL");
    putU16(bytes, header + 18, 420);
    putU16(bytes, header + 20, 0xADB0);
    putU32(bytes, header + 22, n & 0xFFFFu);
    const std::time_t now = writeTime_ ? *writeTime_ : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof(text), "%d/%m/%Y", &local);
    putText(bytes, header + 30, 32, text);
    std::strftime(text, sizeof(text), "%H:%M:%S", &local);
    putText(bytes, header + 62, 32, text);
    putText(bytes, header + 286, 64, venue_);
    putU32(bytes, header + 1438, 819620);
    putU16(bytes, header + 1580, 99);

    putText(bytes, kVehicleOffset, 64, vehicleIdentifier(car_.general().screenname()));
    putU16(bytes, kVehicleOffset + 192, static_cast<uint16_t>(static_cast<int64_t>(car_.general().totalmass())));

    putText(bytes, kVenueOffset, 64, venue_);
    putU32(bytes, kVenueOffset + 1098, kVehicleOffset);

    putText(bytes, kEventOffset, 64, venue_);
    putU32(bytes, kEventOffset + 1152, kVenueOffset);

    uint32_t sampleOffset = firstSampleOffset;
    for (uint32_t k = 0; k < n; ++k) {
        const MotecChannel& channel = channels_[k];
        const size_t at = kFirstChannelHeaderOffset + size_t{kChannelHeaderSize} * k;
        const uint32_t count = static_cast<uint32_t>(channel.samples.size());
        putU32(bytes, at + 0, k == 0 ? 0 : static_cast<uint32_t>(at - kChannelHeaderSize));
        putU32(bytes, at + 4, k + 1 == n ? 0 : static_cast<uint32_t>(at + kChannelHeaderSize));
        putU32(bytes, at + 8, sampleOffset);
        putU32(bytes, at + 12, count);
        putU16(bytes, at + 16, static_cast<uint16_t>(12000 + k + 1));
        putU16(bytes, at + 18, 7);
        putU16(bytes, at + 20, 4);
        putU16(bytes, at + 22, static_cast<uint16_t>(channel.frequency));
        putI16(bytes, at + 24, 0);
        putI16(bytes, at + 26, 1);
        putI16(bytes, at + 28, 1);
        putI16(bytes, at + 30, 0);
        putText(bytes, at + 32, 32, channel.name);
        putText(bytes, at + 72, 8, channel.unit);  // 12-byte field, at most 7 characters
        sampleOffset += 4 * count;
    }
    return bytes;
}

bool MotecLdWriter::write(const std::filesystem::path& path) const {
    auto& log = getCategoryLogger(LogCategory::physics);

    // Every offset is a 32-bit field and the channel number 16 bits: refuse rather than wrap.
    uint64_t size = kFirstChannelHeaderOffset + uint64_t{kChannelHeaderSize} * channels_.size();
    for (const MotecChannel& channel : channels_) size += 4 * uint64_t{channel.samples.size()};
    if (channels_.size() > kMaxChannels || size > std::numeric_limits<uint32_t>::max()) {
        log->error("MoTeC ERROR: {} channels of {} bytes don't fit a .ld file; nothing written to {}",
                   channels_.size(), size, path.string());
        return false;
    }

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        const int error = errno;
        log->info("MoTeC ERROR: Could not open .ld file");
        log->info("MoTeC ERROR: errno: {}", error);
        log->info("MoTeC ERROR: path : {}", path.string());
        return false;
    }

    const std::vector<uint8_t> headers = buildHeaders();
    bool ok = std::fwrite(headers.data(), 1, headers.size(), file.get()) == headers.size();
    for (size_t k = 0; ok && k < channels_.size(); ++k) {
        const std::vector<float>& samples = channels_[k].samples;
        if (samples.empty()) continue;
        ok = std::fwrite(samples.data(), sizeof(float), samples.size(), file.get()) == samples.size();
    }
    int error = ok ? 0 : errno;
    // Closing flushes the buffered tail, so it can fail too.
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        log->error("MoTeC ERROR: Could not write .ld file: {}", std::strerror(error));
        log->error("MoTeC ERROR: path : {}", path.string());
    }
    return ok;
}

}  // namespace qv
