#pragma once
// The channel input that stands in for the user interface while none is attached.

#include "qvCommon/LambdaCommunicationChannelInput.h"

namespace qv {

extern LambdaCommunicationChannelInput NullUiChannel;

// From now on messages to NullUiChannel are dropped quietly.
void installNullUiDefaultHandler();

// Moves the channel's name and functions into NullUiChannel, which keeps its identity.
void assignNullUiChannel(LambdaCommunicationChannelInput&& channel);

}  // namespace qv
