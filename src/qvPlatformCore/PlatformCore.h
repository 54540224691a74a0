#pragma once
// Process-wide channels of the game core.

#include "qvCommon/CommunicationChannelQueue.h"
#include "qvCommon/LambdaCommunicationChannelInput.h"
#include "qvCommon/ThreadsafeCommunicationChannel.h"

namespace qv {

// The core's own input; the client's channels relay into it. Drained once per frame.
extern CommunicationChannelQueue GameChannel;
// Results from the physics thread, drained on the game thread.
extern ThreadsafeCommunicationChannel GamePhysicsChannel;
// The core installs the handler that passes each message to the current server connection.
extern LambdaCommunicationChannelInput ServerToGameMode;

}  // namespace qv
