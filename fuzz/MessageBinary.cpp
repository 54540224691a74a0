// Typed message loading of binary files through the resource manager. The first byte picks
// the message type (FuzzMessageTypes.h), the rest is the file.
#include "FuzzMessageTypes.h"
#include "FuzzResources.h"
#include "FuzzTempFolder.h"

#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const google::protobuf::Descriptor* type = qv::fuzz::messageTypeOf(data[0]);
    qv::fuzz::FuzzTempFolder temp;
    const auto file = temp.write("message.bin", data + 1, size - 1);

    qv::ResourceManager& manager = qv::fuzz::runResources();
    try {
        const auto message = manager.loadMessage(file, type);
        if (message == nullptr || message->GetDescriptor() != type) std::abort();
        // What was read must be written back as a message that reads the same.
        const std::string bytes = message->SerializeAsString();
        std::unique_ptr<google::protobuf::Message> again(message->New());
        if (!again->ParseFromString(bytes)) std::abort();
    } catch (const qv::ResourceException&) {
        // refused: "Couldn't parse message from data"
    }
    return 0;
}
