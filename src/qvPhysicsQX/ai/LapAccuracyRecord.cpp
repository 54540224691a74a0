#include "qvPhysicsQX/ai/LapAccuracyRecord.h"

#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Log.h"

#include <cmath>

namespace qv {
namespace {

auto& aiLog() {
    return getCategoryLogger(LogCategory::ai);
}

void logReport(const AISplineAccuracy_Result& record, const std::string& carName) {
    const float totalError = std::sqrt(record.total_squared_error());
    aiLog()->info("Lap accuracy report for car {}:", carName);
    aiLog()->info("  - Total abs_lateral_error: {} m", totalError);
    aiLog()->info("  - Meters driven: {} m", record.meters_driven());
    aiLog()->info("  - Average abs_lateral_error: {} m", totalError / record.meters_driven());
    aiLog()->info("  - Sequences: {}", record.sequences_size());
    for (const auto& sequence : record.sequences()) {
        const auto state = sequence.error_state();
        if (state != AISplineAccuracy_OffsetErrorState_Inside && state != AISplineAccuracy_OffsetErrorState_Outside) {
            continue;
        }
        aiLog()->info("    - Sequence from {} to {}, {} abs_lateral_error type with peak {}m abs_lateral_error",
                      sequence.spline_pos_start(), sequence.spline_pos_end(),
                      AISplineAccuracy_OffsetErrorState_Name(state), sequence.peak_error());
    }
}

}  // namespace

bool closeLapAccuracyRecord(AISplineAccuracy_Result& record, const std::string& carName, bool report,
                            bool startedOnTrackSpline) {
    if (report && record.started_on_track_spline()) logReport(record, carName);
    record.Clear();
    record.set_result_type(AISplineAccuracy_ResultType_Lap);
    record.set_started_on_track_spline(startedOnTrackSpline);
    return startedOnTrackSpline;
}

void saveLapAccuracy(ResourceManager& resources, const AISplineAccuracy_Result& record,
                     const std::filesystem::path& path) {
    resources.saveMessage(path, record);
    aiLog()->info("Saved lap accuracy data to {}", path.string());
}

}  // namespace qv
