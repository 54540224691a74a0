// The flat record reader over any bytes. The input is both the record and the script: each
// step reads an operation byte from the reader itself, then the operation's value, so the
// fuzzer reaches every read kind, seeks back and forth, and reads past the end.
#include "qvCommon/QvBinaryReader.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Quad {
    float x, y, z, w;
};

// A broken promise of the reader's header is a finding.
void require(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    qv::QvBinaryReader reader(bytes);
    require(reader.getSize() == size);

    // Seeks can go back, so the steps are bounded rather than run to the end.
    for (int step = 0; step < 256 && !reader.isAtEnd(); ++step) {
        const uint8_t operation = reader.readByte();
        const uint32_t before = reader.getPosition();
        switch (operation % 8) {
        case 0: {
            const bool fits = reader.canRead(sizeof(uint16_t));
            const uint16_t value = reader.read<uint16_t>();
            require(fits ? reader.getPosition() == before + 2 : (value == 0 && reader.getPosition() == before));
            break;
        }
        case 1:
            (void)reader.read<float>();
            break;
        case 2:
            (void)reader.read<uint64_t>();
            break;
        case 3:
            (void)reader.read<double>();
            break;
        case 4: {
            const std::string text = reader.readString();
            // A missing length byte reads as length 0: the empty text, the position kept.
            require(text == "<err>" || reader.getPosition() == before + 1 + text.size() ||
                    (text.empty() && reader.getPosition() == before));
            break;
        }
        case 5: {
            const uint8_t count = reader.readByte();
            std::vector<uint8_t> out(count);
            const uint32_t start = reader.getPosition();
            reader.readBytes(out.data(), count);
            require(reader.getPosition() == start || reader.getPosition() == start + count);
            break;
        }
        case 6: {
            const int32_t position = reader.read<int32_t>();
            reader.seek(position);
            require(position < 0 || reader.getPosition() == static_cast<uint32_t>(position));
            break;
        }
        default:
            (void)reader.read<Quad>();
            break;
        }
        require(reader.isAtEnd() == (reader.getPosition() >= size));
    }
    return 0;
}
