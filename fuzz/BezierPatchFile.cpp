// The Bezier patch surface file, then queries that follow a point across what it loaded.
#include "FuzzTempFolder.h"

#include "qvCommon/BezierPatchSurface.h"
#include "qvCommonMinimal/Exceptions.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qv::fuzz::FuzzTempFolder temp;
    const auto file = temp.write("road.patches", data, size);
    qv::BezierPatchSurface surface;
    try {
        if (!surface.load(file)) return 0;
    } catch (const qv::DataException&) {
        return 0;
    }

    // Walk a query over the first patches: their centres, then points along their edges,
    // so that located candidates are updated again from their slots.
    const auto& patches = surface.getPatches();
    qv::SurfaceQuery query;
    for (size_t i = 0; i < std::min<size_t>(patches.size(), 8); ++i) {
        const qv::BezierPatch& patch = patches[i];
        query.moveQuery(qv::Vector3(patch.centreX, patch.controlPoints[0].y, patch.centreZ));
        surface.updateQuery(query);
        for (size_t k = 0; k < patch.controlPoints.size(); k += 3) {
            const qv::Vector4& point = patch.controlPoints[k];
            query.moveQuery(qv::Vector3(point.x, point.y, point.z));
            surface.updateQuery(query);
            surface.updateQuery(query);
        }
    }
    qv::SurfaceQuery ray;
    surface.queryAlongRay(ray, qv::Vector3d(0.0), qv::Vector3d(1.0, 0.0, 1.0), 0.0, 2.0);
    return 0;
}
