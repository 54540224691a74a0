#pragma once
// Times the scope it lives in and logs the milliseconds when the scope ends, also when it
// is left by an exception.

#include <string>

namespace qv {

class DebugTimer {
public:
    explicit DebugTimer(std::string name);
    virtual ~DebugTimer();

    DebugTimer(const DebugTimer&) = delete;
    DebugTimer& operator=(const DebugTimer&) = delete;

private:
    double start_;  // ms, performance clock
    std::string name_;
};

}  // namespace qv
