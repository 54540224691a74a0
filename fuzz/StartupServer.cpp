// The server join string given at start-up, "<host>:<tcpport>[:<udpport>][|<password>]".
#include "qvCommon/CommonUtils.h"
#include "qvCommonMinimal/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What the parser logs about one text.
class LoggedLines {
public:
    LoggedLines() {
        qv::addLogListener(this, [this](const qv::LogEvent& event) { lines.push_back(event.text); });
    }
    ~LoggedLines() { qv::removeLogListener(this); }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    std::vector<std::string> lines;
};

// The parser's own wording, in which a short password may occur by chance.
constexpr const char* kWording =
    "Invalid startup server string '': expected format <ip>:<tcpport>[|<password>][ :<udpport> ] "
    "empty server ip/host Invalid TCP port in startup server string Invalid UDP port *** [gameplay] [error]";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoggedLines logged;
    const auto server = qv::parseStartupServerString(text);

    if (server) {
        // Whatever is accepted comes from the text.
        if (server->host.empty() || text.compare(0, server->host.size(), server->host) != 0) std::abort();
        if (server->tcpPort < 0 || server->udpPort < 0) std::abort();
        if (!logged.lines.empty()) std::abort();
        return 0;
    }
    if (logged.lines.size() != 1) std::abort();  // one error line per refusal

    // The password (everything after the first "|") is never echoed.
    const size_t bar = text.find('|');
    if (bar == std::string::npos || bar + 1 == text.size()) return 0;
    const std::string password = text.substr(bar + 1);
    if (text.compare(0, bar, password) == 0 || text.substr(0, bar).find(password) != std::string::npos) return 0;
    if (std::string(kWording).find(password) != std::string::npos) return 0;
    if (logged.lines.front().find(password) != std::string::npos) std::abort();
    return 0;
}
