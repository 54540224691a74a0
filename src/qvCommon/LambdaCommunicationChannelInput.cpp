#include "qvCommon/LambdaCommunicationChannelInput.h"

#include "qvCommon/MessageExchange.h"

namespace qv {

namespace {

void logNoHandler(const std::string& name) {
    getMessagesLogger()->error("{}: LambdaCommunicationChannelInput is used, but has no cmd handler", name);
}

}  // namespace

LambdaCommunicationChannelInput& LambdaCommunicationChannelInput::operator=(
    LambdaCommunicationChannelInput&& other) noexcept {
    name_ = std::move(other.name_);
    handler_ = std::move(other.handler_);
    resultHandler_ = std::move(other.resultHandler_);
    other.handler_ = nullptr;  // a moved-from std::function is only "valid but unspecified"
    other.resultHandler_ = nullptr;
    return *this;
}

void LambdaCommunicationChannelInput::setDefaultHandler(Handler handler) {
    getMessagesLogger()->trace("{}: setting default handler", name_);
    handler_ = std::move(handler);
}

void LambdaCommunicationChannelInput::setDefaultHandler(ResultHandler handler) {
    getMessagesLogger()->info("{}: setting default handler", name_);
    resultHandler_ = std::move(handler);
}

void LambdaCommunicationChannelInput::submit(MessagePtr&& message, spdlog::source_loc location) {
    if (shouldLogMessage(message.get())) logChannelMessage(name_, "submitted", *message, location);
    if (!handler_) {
        logNoHandler(name_);
        return;
    }
    handler_(std::move(message));
}

int32_t LambdaCommunicationChannelInput::submitWithResult(MessagePtr&& message, spdlog::source_loc location) {
    if (shouldLogMessage(message.get())) logChannelMessage(name_, "submitted", *message, location);
    if (!resultHandler_) {
        logNoHandler(name_);
        return -1;
    }
    return resultHandler_(std::move(message));
}

}  // namespace qv
