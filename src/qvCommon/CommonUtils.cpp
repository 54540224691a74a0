#include "qvCommon/CommonUtils.h"

#include "qvCommon/MathTypes.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/StringUtils.h"
#include "qvCommonMinimal/Log.h"

#include <gflags/gflags.h>

#include <charconv>
#include <cmath>
#include <limits>

DECLARE_bool(editor_modder);

namespace qv {

namespace {

// The join string comes from the clipboard; what follows its first "|" may be a password
// and is never written to the log.
std::string maskPassword(const std::string& text) {
    const size_t bar = text.find('|');
    if (bar == std::string::npos || bar + 1 == text.size()) return text;
    return text.substr(0, bar + 1) + "***";
}

// A non-empty run of decimal digits whose value fits 32 bits.
std::optional<int32_t> parsePort(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

float lerp(float from, float to, float t) { return (to - from) * t + from; }

// Truncation toward zero; a value beyond int32 (t is unclamped) saturates, NaN gives 0.
int32_t truncateToInt32(float value) {
    if (std::isnan(value)) return 0;
    constexpr float kLimit = 2147483648.0f;  // 2^31, exact in float
    if (value >= kLimit) return std::numeric_limits<int32_t>::max();
    if (value < -kLimit) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void lerpVector3(const Vector3Data& from, const Vector3Data& to, Vector3Data& target, float t) {
    // Read before writing: target may be one of the inputs.
    const float x = lerp(from.x(), to.x(), t);
    const float y = lerp(from.y(), to.y(), t);
    const float z = lerp(from.z(), to.z(), t);
    target.set_x(x);
    target.set_y(y);
    target.set_z(z);
}

}  // namespace

std::optional<StartupServer> parseStartupServerString(const std::string& text) {
    auto& log = getCategoryLogger(LogCategory::gameplay);
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        log->error("Invalid startup server string '{}': expected format <ip>:<tcpport>[:<udpport>][|<password>]",
                   maskPassword(text));
        return std::nullopt;
    }
    StartupServer server;
    server.host = text.substr(0, colon);
    if (server.host.empty()) {
        log->error("Invalid startup server string '{}': empty server ip/host", maskPassword(text));
        return std::nullopt;
    }

    const std::string rest = text.substr(colon + 1);
    const size_t bar = rest.find('|');
    const std::string portPart = rest.substr(0, bar);
    if (bar != std::string::npos) server.password = rest.substr(bar + 1);

    const size_t portColon = portPart.find(':');
    const std::string tcpText = portPart.substr(0, portColon);
    const std::string udpText = portColon == std::string::npos ? std::string() : portPart.substr(portColon + 1);

    const auto tcpPort = parsePort(tcpText);
    if (!tcpPort) {
        log->error("Invalid TCP port in startup server string '{}': {}", maskPassword(text), tcpText);
        return std::nullopt;
    }
    server.tcpPort = *tcpPort;
    server.udpPort = *tcpPort;
    if (!udpText.empty()) {
        const auto udpPort = parsePort(udpText);
        if (!udpPort) {
            log->error("Invalid UDP port in startup server string '{}': {}", maskPassword(text), udpText);
            return std::nullopt;
        }
        server.udpPort = *udpPort;
    }
    return server;
}

std::string makeShowroomName(int32_t slot) { return "showroom_" + std::to_string(slot); }

std::filesystem::path makeLayoutDataPath(const std::filesystem::path& source, const std::string& folder,
                                         const std::string& extension) {
    std::filesystem::path result = source.parent_path().parent_path() / folder / source.stem();
    result.replace_extension(extension);
    return result;
}

std::vector<std::filesystem::path> listLayoutMatchingFiles(const ResourceManager& resources,
                                                           const std::filesystem::path& source,
                                                           const std::string& folder, const std::string& extension) {
    const std::filesystem::path layoutFolder = source.parent_path().parent_path() / folder;
    if (!resources.exists(layoutFolder)) {
        getCategoryLogger(LogCategory::gameplay)
            ->error("LayoutMatchingFiles path doesn't exist: {}", layoutFolder.string());
        return {};
    }
    const std::string stem = toLower(source.stem().string());
    std::vector<std::filesystem::path> matching;
    for (const std::filesystem::path& file : resources.listFiles(layoutFolder)) {
        if (file.extension().string() != extension) continue;
        if (toLower(file.filename().string()).compare(0, stem.size(), stem) != 0) continue;
        matching.push_back(file);
    }
    return matching;
}

bool isEditorModderMode() { return FLAGS_editor_modder; }

Float4Color gammaToLinear(const Float4Color& color) {
    constexpr float kExponent = 2.2f;
    return {std::pow(color.r, kExponent), std::pow(color.g, kExponent), std::pow(color.b, kExponent), color.a};
}

Float4Color linearToGamma(const Float4Color& color) {
    // Not the float nearest to 1/2.2 but the one just below it; keep this exact value.
    constexpr float kExponent = 0.45454544f;
    return {std::pow(color.r, kExponent), std::pow(color.g, kExponent), std::pow(color.b, kExponent), color.a};
}

bool vector4Equal(const Vector4Data& a, const Vector4Data& b) {
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z() && a.w() == b.w();
}

Vector4Data colorFromBytes(int32_t red, int32_t green, int32_t blue) {
    Vector4Data color;
    color.set_x(static_cast<float>(red) / 255.0f);
    color.set_y(static_cast<float>(green) / 255.0f);
    color.set_z(static_cast<float>(blue) / 255.0f);
    color.set_w(1.0f);
    return color;
}

void interpolateWeatherData(const WeatherData& from, const WeatherData& to, WeatherData& target, float t) {
    // A missing sub-message reads as the default instance, all zeros.
    lerpVector3(from.sun_position(), to.sun_position(), *target.mutable_sun_position(), t);
    lerpVector3(from.wind_direction(), to.wind_direction(), *target.mutable_wind_direction(), t);

    target.set_ambient_temperature_c(lerp(from.ambient_temperature_c(), to.ambient_temperature_c(), t));
    target.set_wind_speed(lerp(from.wind_speed(), to.wind_speed(), t));
    target.set_wind_gust(lerp(from.wind_gust(), to.wind_gust(), t));
    target.set_cloud_coverage(lerp(from.cloud_coverage(), to.cloud_coverage(), t));
    target.set_fog(lerp(from.fog(), to.fog(), t));
    target.set_precipitation(lerp(from.precipitation(), to.precipitation(), t));
    target.set_humidity(lerp(from.humidity(), to.humidity(), t));
    target.set_pressure_psi(truncateToInt32(
        lerp(static_cast<float>(from.pressure_psi()), static_cast<float>(to.pressure_psi()), t)));
}

glm::vec3 float3FromVector3Data(const Vector3Data& vector) { return toVector3(vector); }

Vector3Data vector3DataFromFloat3(const glm::vec3& vector) { return toVector3Data(vector); }

Vector3Data vector3DataFromDouble3(const glm::dvec3& vector) {
    return vector3DataFromFloat3(glm::vec3(vector));
}

}  // namespace qv
