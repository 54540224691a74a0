#pragma once
// Small stateless helpers shared by several subsystems: the server join string, showroom
// slot names, track layout data paths, the editor's modder mode, colour gamma, and a few
// helpers over the math and weather messages.

#include "Math.pb.h"
#include "Weather.pb.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ResourceManager;

struct StartupServer {
    std::string host;
    int32_t udpPort = 0;
    int32_t tcpPort = 0;
    std::string password;  // may be empty
};

// Parses "<host>:<tcpport>[:<udpport>][|<password>]"; the UDP port defaults to the TCP one.
// Malformed text (outside input) logs one error on "gameplay" and gives nothing; the
// password is never echoed in the log.
std::optional<StartupServer> parseStartupServerString(const std::string& text);

// "showroom_" and the slot index.
std::string makeShowroomName(int32_t slot);

// The derived data file of a layout: <source's grandparent>/<folder>/<source stem><extension>.
std::filesystem::path makeLayoutDataPath(const std::filesystem::path& source, const std::string& folder,
                                         const std::string& extension);

// The files of the folder that makeLayoutDataPath builds into whose extension equals the given
// one exactly and whose name begins with the source's stem, letter case ignored, in the order
// and form the resource manager lists them. A folder that does not resolve logs an error on
// "gameplay" and gives an empty list; a failing listing throws std::filesystem::filesystem_error.
std::vector<std::filesystem::path> listLayoutMatchingFiles(const ResourceManager& resources,
                                                           const std::filesystem::path& source,
                                                           const std::string& folder, const std::string& extension);

bool isEditorModderMode();

struct Float4Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Red, green and blue raised to 2.2; alpha kept.
Float4Color gammaToLinear(const Float4Color& color);
// Red, green and blue raised to 1/2.2; alpha kept.
Float4Color linearToGamma(const Float4Color& color);

// Component-wise float equality: a NaN anywhere makes them unequal, 0 equals -0.
bool vector4Equal(const Vector4Data& a, const Vector4Data& b);

// 0-255 channels to (r/255, g/255, b/255, 1); out-of-range channels are not clamped.
Vector4Data colorFromBytes(int32_t red, int32_t green, int32_t blue);

// target = from + (to - from) * t for the sun position, wind direction, temperature, wind,
// clouds, fog, precipitation, humidity and pressure; every other field of the target stays.
// A missing position or direction counts as zeros and is created in the target. t is not
// clamped; the integer pressure is truncated toward zero and saturates at the int32 range.
// The target may be from or to.
void interpolateWeatherData(const WeatherData& from, const WeatherData& to, WeatherData& target, float t);

glm::vec3 float3FromVector3Data(const Vector3Data& vector);
Vector3Data vector3DataFromFloat3(const glm::vec3& vector);
// Each component rounded to the nearest float.
Vector3Data vector3DataFromDouble3(const glm::dvec3& vector);

}  // namespace qv
