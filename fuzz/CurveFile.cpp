// The ".curve" content file (a CurveDataEx message): loaded into a lookup curve as the
// controllers do, and evaluated as a keyed curve with its anchors.
#include "FuzzResources.h"

#include "qvCommon/Curve.h"
#include "qvCommon/KeyedCurve.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsQX/CurveLoading.h"

#include "Math.pb.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = qv::fuzz::writeRunFile("input.curve", data, size);
    qv::ResourceManager& resources = qv::fuzz::runResources();
    qv::Curve curve;
    try {
        qv::loadCurveFromFile(resources, curve, file);
    } catch (const qv::ResourceException&) {
        return 0;  // not a message: a clear error, and the curve is untouched
    }
    const std::shared_ptr<CurveDataEx> keyed = resources.loadMessage<CurveDataEx>(file);

    float first = 0.0f;
    float last = 0.0f;
    qv::getCurveExRange(*keyed, first, last);
    const int points = keyed->points_size();
    for (int i = 0; i <= points && i < 64; ++i) {
        const float t = i < points ? keyed->points(i).t() : last + 1.0f;
        for (const float x : {t, t - 0.5f, t + 0.25f}) {
            float value = 0.0f;
            qv::evaluateCurveEx(*keyed, x, value);
            qv::evaluateCurveExClamped(*keyed, x, value);
            qv::evaluateCurveExUniform(*keyed, x);
            curve.getValue(x);
            curve.getValueCatmullRom(x);
            curve.getSplineValue(x);
        }
    }
    return 0;
}
