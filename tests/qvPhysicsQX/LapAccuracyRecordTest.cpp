// The AI's per-lap line-accuracy record: report, reset and file.
#include "qvPhysicsQX/ai/LapAccuracyRecord.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

AISplineAccuracy_Result lapRecord() {
    AISplineAccuracy_Result record;
    record.set_result_type(AISplineAccuracy_ResultType_Lap);
    record.set_total_squared_error(16.0f);
    record.set_meters_driven(2.0f);
    record.set_started_on_track_spline(true);
    record.set_step_count(40);
    for (auto state : {AISplineAccuracy_OffsetErrorState_OnTarget, AISplineAccuracy_OffsetErrorState_Outside,
                       AISplineAccuracy_OffsetErrorState_Unknown, AISplineAccuracy_OffsetErrorState_Inside}) {
        auto* sequence = record.add_sequences();
        sequence->set_error_state(state);
        sequence->set_spline_pos_start(0.25f);
        sequence->set_spline_pos_end(0.5f);
        sequence->set_peak_error(1.5f);
    }
    return record;
}

TEST(LapAccuracyRecord, ReportNamesTheStretchesOffTheLine) {
    AISplineAccuracy_Result record = lapRecord();
    test::CapturedLog log;
    EXPECT_FALSE(closeLapAccuracyRecord(record, "car7", true, false));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "Lap accuracy report for car car7:",
                                  "  - Total abs_lateral_error: 4 m",
                                  "  - Meters driven: 2 m",
                                  "  - Average abs_lateral_error: 2 m",
                                  "  - Sequences: 4",
                                  "    - Sequence from 0.25 to 0.5, Outside abs_lateral_error type with peak 1.5m "
                                  "abs_lateral_error",
                                  "    - Sequence from 0.25 to 0.5, Inside abs_lateral_error type with peak 1.5m "
                                  "abs_lateral_error",
                              }));
    // Cleared for the next lap.
    EXPECT_EQ(record.sequences_size(), 0);
    EXPECT_EQ(record.step_count(), 0);
    EXPECT_EQ(record.result_type(), AISplineAccuracy_ResultType_Lap);
    EXPECT_FALSE(record.started_on_track_spline());
}

TEST(LapAccuracyRecord, NoReportUnlessAskedAndStartedOnTheLine) {
    for (const auto& [report, started] : {std::pair{false, true}, std::pair{true, false}}) {
        AISplineAccuracy_Result record = lapRecord();
        record.set_started_on_track_spline(started);
        test::CapturedLog log;
        EXPECT_TRUE(closeLapAccuracyRecord(record, "car7", report, true));
        EXPECT_TRUE(log.messages().empty());
        EXPECT_TRUE(record.started_on_track_spline());
    }
}

TEST(LapAccuracyRecord, SavedToTheGivenFile) {
    test::TempFolder folder;
    ResourceManager resources{{}};
    test::CapturedLog log;
    saveLapAccuracy(resources, lapRecord(), folder / "lap.accuracy");
    AISplineAccuracy_Result read;
    ASSERT_TRUE(read.ParseFromString(test::readFile(folder / "lap.accuracy")));
    EXPECT_EQ(read.sequences_size(), 4);
    EXPECT_EQ(log.messages().back(), "Saved lap accuracy data to " + (folder / "lap.accuracy").string());
}

}  // namespace
}  // namespace qv
