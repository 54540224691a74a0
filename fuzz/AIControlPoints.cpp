// A layout's ".trackcontrolpoints" file: read, taken in as the line keeps control points
// (plain and for a rebuild), and written back as the line stores them.
#include "FuzzResources.h"

#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsQX/ai/AILineRecords.h"

#include "AIData.pb.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = qv::fuzz::writeRunFile("layout.trackcontrolpoints", data, size);
    qv::ResourceManager& resources = qv::fuzz::runResources();
    std::shared_ptr<TrackControlPoints> stored;
    try {
        stored = resources.loadMessage<TrackControlPoints>(file);
    } catch (const qv::ResourceException&) {
        return 0;
    }
    for (const bool forRebuild : {false, true}) {
        auto points = qv::loadControlPoints(*stored, forRebuild);
        qv::storeControlPoints(points);
        if (!points.empty()) qv::removeControlPoint(points, static_cast<int32_t>(points.size()) - 1);
    }
    return 0;
}
