// The spline's nearest-point grid stream, read into a fresh spline as its owner does, then
// nearest-point lookups and projections over the grid it gave.
#include "qvCommon/InterpolatingSpline.h"
#include "qvCommon/QvBinaryReader.h"
#include "qvCommonMinimal/Exceptions.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A closed loop of 24 points, radius 100 m, round the origin: the seeds' grids cover it.
qv::InterpolatingSpline loop() {
    qv::InterpolatingSpline spline;
    for (int32_t i = 0; i < 24; ++i) {
        const double angle = i * 2.0 * M_PI / 24.0;
        spline.addPoint(qv::Vector3d(100.0 * std::cos(angle), 0.0, 100.0 * std::sin(angle)));
    }
    spline.setClosed(true);
    spline.recomputeLengths();
    return spline;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const qv::InterpolatingSpline kLoop = loop();
    qv::InterpolatingSpline spline = kLoop;
    qv::QvBinaryReader stream(std::vector<uint8_t>(data, data + size));
    try {
        spline.readGrid(stream);
    } catch (const qv::DataException&) {
        return 0;
    }

    // The points themselves, both corners of the grid, half a cell outside each, and its middle.
    const qv::Vector3 low = spline.getMinExtreme();
    const qv::Vector3 high = spline.getMaxExtreme();
    const double half = 0.5 * static_cast<double>(spline.getSamplingDensity());
    std::vector<qv::Vector3d> queries = {
        qv::Vector3d(low.x, 0.0, low.z),         qv::Vector3d(high.x, 0.0, high.z),
        qv::Vector3d(low.x - half, 0.0, low.z - half), qv::Vector3d(high.x + half, 0.0, high.z + half),
        qv::Vector3d((low.x + high.x) / 2.0, 0.0, (low.z + high.z) / 2.0),
    };
    for (uint32_t i = 0; i < spline.size(); i += 5) queries.push_back(spline.getPoint(i) + qv::Vector3d(1.0, 0.0, 1.0));
    int32_t hint = -1;
    for (const qv::Vector3d& q : queries) {
        double distance = 0.0;
        spline.findNearestIndex(q, &distance);
        spline.projectPoint(q);
        spline.projectPointTracked(q, hint);
    }
    return 0;
}
