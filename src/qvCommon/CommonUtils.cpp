#include "qvCommon/CommonUtils.h"

#include "qvCommon/ResourceManager.h"
#include "qvCommon/StringUtils.h"
#include "qvCommonMinimal/Log.h"

#include <gflags/gflags.h>

#include <charconv>
#include <cmath>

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

}  // namespace qv
