// The track layout control-point file, read open and closed, then the start and end
// placement, a tracker following the layout and the centre line built from it.
#include "FuzzTempFolder.h"

#include "qvCommon/SplineManager.h"
#include "qvCommon/TrackLayoutBezier.h"
#include "qvCommonMinimal/Exceptions.h"

#include <algorithm>
#include <cstdint>

namespace {

void follow(const qv::TrackLayoutBezier& layout) {
    const auto& samples = layout.getSamples();
    qv::TrackLayoutTracker tracker;
    tracker.setInsideMargin(0.5f);
    const qv::Vector3& start = layout.getStartPosition();
    tracker.startAt(layout, start.x, start.z);
    // Down the middle of the first samples, then one jump back to the start.
    for (size_t i = 0; i < std::min<size_t>(samples.size(), 40); ++i) {
        const qv::Vector4 middle = (samples[i].a + samples[i].b) / 2.0f;
        tracker.moveTo(middle.x, middle.z);
        tracker.step(layout);
        tracker.localSearch = (i % 2) == 0;
    }
    tracker.moveTo(start.x, start.z);
    tracker.step(layout);
    layout.isInFirstSegment(start.x, start.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qv::fuzz::FuzzTempFolder temp;
    const auto file = temp.write("layout.bin", data, size);
    for (const bool closed : {false, true}) {
        qv::TrackLayoutBezier layout;
        try {
            if (!layout.load(file, closed)) return 0;
        } catch (const qv::DataException&) {
            return 0;
        }
        follow(layout);
        // Long layouts make long centre lines; the first few thousand samples show the same.
        if (layout.getSamples().size() <= 4096) {
            qv::SplineManager centre(layout);
            const qv::Vector3& end = layout.getEndPosition();
            centre.projectedPoint(end);
            centre.project(end, qv::Guid{});
        }
    }
    return 0;
}
