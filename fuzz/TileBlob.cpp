// One tile blob of a compressed dynamic-track preset, decoded with each codec; a payload
// that decodes is encoded again and must decode to itself.
#include "qvPhysicsQX/DynamicTrackPresets.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string blob(reinterpret_cast<const char*>(data), size);
    for (const qv::TileBlobCodec codec : {qv::TileBlobCodec::none, qv::TileBlobCodec::lz4, qv::TileBlobCodec::zlib}) {
        const auto payload = qv::decodeTileBlob(blob, codec, 7);
        if (!payload) continue;
        const auto again = qv::decodeTileBlob(qv::encodeTileBlob(*payload, codec), codec, 7);
        if (!again || *again != *payload) std::abort();
    }
    return 0;
}
