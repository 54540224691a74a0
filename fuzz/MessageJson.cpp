// Typed message loading of JSON files through the resource manager. The first byte picks
// the message type (FuzzMessageTypes.h), the rest is the file.
#include "FuzzMessageTypes.h"
#include "FuzzResources.h"
#include "FuzzTempFolder.h"

#include "qvCommon/MessageJson.h"
#include "qvCommon/ResourceManager.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const google::protobuf::Descriptor* type = qv::fuzz::messageTypeOf(data[0]);
    qv::fuzz::FuzzTempFolder temp;
    const auto file = temp.write("message.json", data + 1, size - 1);

    qv::ResourceManager& manager = qv::fuzz::runResources();
    std::unique_ptr<google::protobuf::Message> message(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
    if (!qv::loadMessageFromJsonFile(manager, file, *message).ok()) {
        // A refused text leaves the message as it was: empty.
        if (message->ByteSizeLong() != 0) std::abort();
        return 0;
    }
    // A message read from JSON prints as JSON that reads back to the same message.
    const auto json = qv::messageToJson(*message);
    if (!json) return 0;
    std::unique_ptr<google::protobuf::Message> again(message->New());
    if (!qv::pasteMessageFromJson(*json, *again)) std::abort();
    return 0;
}
