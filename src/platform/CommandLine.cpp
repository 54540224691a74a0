#include "platform/CommandLine.h"

#include <unistd.h>

#include <climits>

namespace qv::platform {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string executablePath() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

std::vector<std::string> splitCommandLine(const std::string& line) {
    std::vector<std::string> args;
    if (line.empty()) {
        args.push_back(executablePath());
        return args;
    }
    size_t i = 0;
    const size_t n = line.size();

    // Program name: up to the closing quote, or up to the first blank.
    std::string first;
    if (line[0] == '"') {
        for (i = 1; i < n && line[i] != '"'; ++i) first += line[i];
        if (i < n) ++i;
    } else {
        for (; i < n && !isBlank(line[i]); ++i) first += line[i];
    }
    args.push_back(first);

    while (true) {
        while (i < n && isBlank(line[i])) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || !isBlank(line[i]))) {
            if (line[i] == '\\') {
                size_t slashes = 0;
                while (i < n && line[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
            } else if (line[i] == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

}  // namespace qv::platform
