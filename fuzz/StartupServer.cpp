// The server join string given at start-up, "<host>:<tcpport>[:<udpport>][|<password>]".
#include "qvCommon/CommonUtils.h"
#include "qvCommonMinimal/Log.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The lines logged while parsing one text, without their time stamps.
std::vector<std::string> parseLogged(const std::string& text, std::optional<qv::StartupServer>& server)
{
    std::vector<std::string> lines;
    const int owner = 0;
    qv::addLogListener(&owner, [&lines](const qv::LogEvent& event) {
        const size_t stamp = event.text.find("] ");
        lines.push_back(stamp == std::string::npos ? event.text : event.text.substr(stamp + 2));
    });
    server = qv::parseStartupServerString(text);
    qv::removeLogListener(&owner);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<qv::StartupServer> server;
    const std::vector<std::string> logged = parseLogged(text, server);

    if (server) {
        // Whatever is accepted comes from the text, without a word in the log.
        if (server->host.empty() || text.compare(0, server->host.size(), server->host) != 0) std::abort();
        if (server->tcpPort < 0 || server->udpPort < 0) std::abort();
        if (!logged.empty()) std::abort();
    } else if (logged.size() != 1) {
        std::abort();  // one error line per refusal
    }

    // The password (after the first "|" behind the host's ":") never shows in the log: another
    // password of the same length gives the same lines.
    const size_t colon = text.find(':');
    const size_t bar = colon == std::string::npos ? colon : text.find('|', colon);
    if (bar == std::string::npos) return 0;
    std::string other = text;
    for (size_t i = bar + 1; i < other.size(); ++i) other[i] = other[i] == 'x' ? 'y' : 'x';
    std::optional<qv::StartupServer> otherServer;
    if (parseLogged(other, otherServer) != logged || otherServer.has_value() != server.has_value()) std::abort();
    return 0;
}
