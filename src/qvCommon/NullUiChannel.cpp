#include "qvCommon/NullUiChannel.h"

namespace qv {

LambdaCommunicationChannelInput NullUiChannel("NullUiChannel");

void installNullUiDefaultHandler() {
    // Leaves the message with the submitter, which destroys it.
    NullUiChannel.setDefaultHandler(LambdaCommunicationChannelInput::Handler([](MessagePtr&&) {}));
}

void assignNullUiChannel(LambdaCommunicationChannelInput&& channel) { NullUiChannel = std::move(channel); }

}  // namespace qv
