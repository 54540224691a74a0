// The lookup-table curve file ("x|y" a line), then every lookup on what it loaded.
#include "FuzzTempFolder.h"

#include "qvCommon/Curve.h"

#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qv::fuzz::FuzzTempFolder temp;
    const auto file = temp.write("table.lut", data, size);
    qv::Curve curve;
    try {
        curve.loadLut(file);
    } catch (const std::invalid_argument&) {
        // A line without a number in front; the points before it stay and are used below.
    } catch (const std::out_of_range&) {
    }

    // Probe at the points themselves, between and beyond them.
    const size_t count = curve.getCount();
    for (size_t i = 0; i <= count && i < 64; ++i) {
        const float x = i < count ? curve.getXValues()[i] : curve.getLastX() + 1.0f;
        for (const float probe : {x, x - 0.5f, x + 0.25f}) {
            curve.getValue(probe);
            curve.getInverseValue(probe);
            curve.getValueExtrapolated(probe);
            curve.getValueCatmullRom(probe);
            curve.getValueUniform(probe);
            curve.getSplineValue(probe);
        }
    }
    float maxX = 0.0f;
    float maxY = 0.0f;
    curve.findMaxY(maxX, maxY);
    return 0;
}
