// An AI line cache (".ideal_line.aisplinedata", ".pitlane.aisplinedata"): read, taken in by
// the line's loading rules, its spline restored with its grid (or a grid built when the cache
// holds none), then the lookups the AI makes along it.
#include "FuzzResources.h"

#include "qvCommon/InterpolatingSpline.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsQX/ai/AILineRecords.h"

#include "AIData.pb.h"

#include <algorithm>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = qv::fuzz::writeRunFile("layout.ideal_line.aisplinedata", data, size);
    qv::ResourceManager& resources = qv::fuzz::runResources();
    std::shared_ptr<AISplineData> stored;
    try {
        stored = resources.loadMessage<AISplineData>(file);
    } catch (const qv::ResourceException&) {
        return 0;
    }
    const AISplineData line = qv::loadAISplineData(*stored);
    qv::storeAISplineData(line);

    qv::InterpolatingSpline spline;
    spline.loadFromData(line.spline_data());
    if (!spline.isGridBuilt()) {
        try {
            spline.buildGrid();
        } catch (const qv::DataException&) {
            return 0;  // points spread wider than any track: refused as damaged
        }
    }

    int32_t hint = -1;
    for (uint32_t i = 0; i < std::min<uint32_t>(spline.size(), 16); ++i) {
        const qv::Vector3d q = spline.getPoint(i) + qv::Vector3d(0.5, 0.0, -0.5);
        spline.findNearestIndex(q);
        const double t = static_cast<double>(spline.projectPoint(q));
        spline.projectPointTracked(q, hint);
        spline.projectPointOnChords(q);
        spline.getPointAt(t);
        spline.getSignedOffset(q, t);
        spline.rayDistance(q, qv::Vector3d(1.0, 0.0, 0.0));
    }
    return 0;
}
