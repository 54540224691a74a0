#pragma once
// Log sink for an attached debugger; it writes nothing while none is attached.

#include "platform/Debugger.h"

#include <spdlog/sinks/base_sink.h>

#include <atomic>
#include <chrono>
#include <mutex>

namespace qv {

class DebuggerOutputSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (!debuggerAttached()) return;
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        platform::outputDebugString(std::string_view(formatted.data(), formatted.size()));
    }
    void flush_() override {}

private:
    // Looking for a debugger reads a /proc file; once a second is often enough.
    bool debuggerAttached() {
        auto now = std::chrono::steady_clock::now();
        if (now - lastCheck_ > std::chrono::seconds(1)) {
            lastCheck_ = now;
            attached_ = platform::isDebuggerPresent();
        }
        return attached_;
    }
    std::chrono::steady_clock::time_point lastCheck_{};
    bool attached_ = false;
};

}  // namespace qv
