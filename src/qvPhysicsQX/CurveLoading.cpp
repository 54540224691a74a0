#include "qvPhysicsQX/CurveLoading.h"

#include "qvCommon/Curve.h"
#include "qvCommon/ResourceManager.h"

#include "Math.pb.h"

#include <gflags/gflags.h>

#include <memory>

DECLARE_bool(cars_hot_reload);

namespace qv {

void loadCurveFromFile(ResourceManager& resources, Curve& curve, const std::filesystem::path& path) {
    // The cache holds messages weakly: keeping the shared one alive past this call would pin it.
    CurveDataEx points;
    {
        std::shared_ptr<CurveDataEx> shared =
            resources.loadMessageAsync<CurveDataEx>(path, FLAGS_cars_hot_reload).get();
        points = *shared;
    }
    curve.loadCurveDataEx(points);
}

}  // namespace qv
