#pragma once
// A channel input that hands every message, on the submitting thread, to one stored function.

#include "qvCommon/CommunicationChannelInput.h"

#include <functional>
#include <string>

namespace qv {

class LambdaCommunicationChannelInput : public CommunicationChannelInput {
public:
    using Handler = std::function<void(MessagePtr&&)>;
    using ResultHandler = std::function<int32_t(MessagePtr&&)>;

    explicit LambdaCommunicationChannelInput(std::string name) : name_(std::move(name)) {}
    LambdaCommunicationChannelInput(LambdaCommunicationChannelInput&&) = default;
    // Leaves the source's functions empty, so only one channel holds a handler.
    LambdaCommunicationChannelInput& operator=(LambdaCommunicationChannelInput&& other) noexcept;

    const std::string& getName() const override { return name_; }

    void setDefaultHandler(Handler handler);
    void setDefaultHandler(ResultHandler handler);

    // Without a handler: an error line, and the message stays with the submitter.
    void submit(MessagePtr&& message, spdlog::source_loc location) override;
    int32_t submitWithResult(MessagePtr&& message, spdlog::source_loc location) override;

private:
    std::string name_;
    Handler handler_;
    ResultHandler resultHandler_;
};

}  // namespace qv
