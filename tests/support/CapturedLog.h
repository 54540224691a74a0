#pragma once
// Collects the messages logged while it lives, without the time stamp and logger prefix.

#include "qvCommonMinimal/Log.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qv::test {

class CapturedLog {
public:
    struct Line {
        std::string logger;
        int32_t level;
        std::string message;
    };

    CapturedLog() {
        addLogListener(this, [this](const LogEvent& event) {
            std::lock_guard lock(mutex_);
            lines_.push_back({event.loggerName, event.level, messageOf(event.text)});
        });
    }
    ~CapturedLog() { removeLogListener(this); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<Line> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> result;
        for (const Line& line : lines()) result.push_back(line.message);
        return result;
    }
    // Whether any line's message is exactly the text.
    bool contains(const std::string& message) const {
        for (const Line& line : lines()) {
            if (line.message == message) return true;
        }
        return false;
    }
    // The level and message of each line of one logger.
    std::vector<std::pair<int32_t, std::string>> messagesOf(const std::string& loggerName) const {
        std::vector<std::pair<int32_t, std::string>> result;
        for (const Line& line : lines()) {
            if (line.logger == loggerName) result.emplace_back(line.level, line.message);
        }
        return result;
    }

private:
    // "[time] [logger] [level] message\r\n" -> "message"
    static std::string messageOf(const std::string& text) {
        size_t pos = 0;
        for (int i = 0; i < 3 && pos != std::string::npos; ++i) {
            pos = text.find("] ", pos);
            if (pos != std::string::npos) pos += 2;
        }
        std::string message = pos == std::string::npos ? text : text.substr(pos);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
        return message;
    }

    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace qv::test
