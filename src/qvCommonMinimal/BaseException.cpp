#include "qvCommonMinimal/BaseException.h"

#include "qvCommonMinimal/Callstack.h"
#include "qvCommonMinimal/Log.h"

namespace qv {

BaseException::BaseException(std::string message) : message_(std::move(message)) {
    // The report is a diagnostic: whatever fails in it, the exception is still this one.
    try {
        auto& logger = getCategoryLogger(LogCategory::none);
        logger->error("Exception thrown: {}", message_);
        logCallstack(*logger, captureCallstack());
        flushLogSinks();
    } catch (...) {
    }
}

BaseException::BaseException(const BaseException& other) : std::exception(other), message_(other.message_) {}

BaseException::~BaseException() = default;

const char* BaseException::what() const noexcept {
    return message_.c_str();
}

}  // namespace qv
