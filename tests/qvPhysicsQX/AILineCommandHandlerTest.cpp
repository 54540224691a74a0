// The AI line commands as the physics thread carries them out.
#include "qvPhysicsQX/ai/AILineCommandHandler.h"

#include "support/CapturedLog.h"
#include "qvCommonMinimal/Exceptions.h"

#include <gtest/gtest.h>

#include <optional>

namespace qv {
namespace {

// A line and recorder that note what was asked of them.
struct FakeLine : IAILineCommandTarget {
    int recordings = 0;
    bool extendedSaves = true;
    bool lapSaves = true;
    bool devTools = true;
    std::optional<AISplineReferenceData> recorded;
    std::vector<AISplineReferenceData> savedLaps;
    std::vector<TrackControlPointData> points = std::vector<TrackControlPointData>(3);
    std::vector<Vector3> pitlane;
    int rebuilds = 0;
    int pitlaneRebuilds = 0;

    void startRecording() override { ++recordings; }
    bool saveExtendedReference() override { return extendedSaves; }
    const AISplineReferenceData* lastRecordedReference() const override { return recorded ? &*recorded : nullptr; }
    bool saveReferenceLap(const AISplineReferenceData& lap) override {
        if (lapSaves) savedLaps.push_back(lap);
        return lapSaves;
    }
    float lineLength() const override { return 5100.0f; }
    std::vector<TrackControlPointData>& controlPoints() override { return points; }
    void insertControlPoint(int32_t index, float splinePosition) override {
        if (!devTools) throw NotImplementedException("Can't create control points without ENABLE_DEV_TOOLS");
        TrackControlPointData point;
        point.set_spline_pos(splinePosition);
        points.insert(points.begin() + index, point);
    }
    void rebuildDerivedData() override { ++rebuilds; }
    std::vector<Vector3>& pitlanePoints() override { return pitlane; }
    void pitlaneChanged() override { ++pitlaneRebuilds; }
    float nearestIdealLinePosition(const Vector3& point) const override { return point.x / 100.0f; }
};

AISplineData_BuilderCommand builder(int32_t type) {
    AISplineData_BuilderCommand command;
    command.set_command(static_cast<AISplineData_BuilderCommand_Type>(type));
    return command;
}

AISplineReferenceData plausibleLap() {
    AISplineReferenceData lap;
    lap.add_payloads()->set_reference_laptime(100.0);
    lap.add_payloads()->set_reference_laptime(91000.0);
    lap.set_reference_laptime(91500);
    return lap;
}

TEST(AILineCommandHandler, InMemoryRebuildStartsARecording) {
    FakeLine line;
    AILineCommandHandler handler(line);
    test::CapturedLog log;
    EXPECT_TRUE(handler.handle(builder(0)));
    EXPECT_EQ(line.recordings, 1);
    EXPECT_TRUE(log.contains("AI RECORDING STARTED"));
}

TEST(AILineCommandHandler, PersistentRebuildSavesAPlausibleLap) {
    FakeLine line;
    line.recorded = plausibleLap();
    AILineCommandHandler handler(line);
    EXPECT_TRUE(handler.handle(builder(1)));
    ASSERT_EQ(line.savedLaps.size(), 1u);
    EXPECT_EQ(line.savedLaps[0].track_meters(), 5100.0f);
    EXPECT_EQ(line.recorded->track_meters(), 0.0f);  // the recorder's lap is left as it was
}

TEST(AILineCommandHandler, PersistentRebuildReportsWhatItCouldNotSave) {
    struct Case {
        const char* what;
        bool withLap;
        bool extendedSaves;
        bool lapSaves;
        const char* message;
        size_t savedLaps;
    };
    const Case cases[] = {
        {"nothing recorded", false, true, true, "No reference data to save", 0},
        {"extended reference not written", true, false, true, "Couldn't save the extended reference", 1},
        {"lap not written", true, true, false, "Couldn't save the reference lap", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLine line;
        if (c.withLap) line.recorded = plausibleLap();
        line.extendedSaves = c.extendedSaves;
        line.lapSaves = c.lapSaves;
        AILineCommandHandler handler(line);
        test::CapturedLog log;
        EXPECT_FALSE(handler.handle(builder(1)));
        EXPECT_TRUE(log.contains(c.message));
        EXPECT_EQ(line.savedLaps.size(), c.savedLaps);
    }
}

TEST(AILineCommandHandler, CommandNumbersOutsideTheEnumAreRefused) {
    for (int32_t type : {2, -1, 7}) {
        SCOPED_TRACE(type);
        FakeLine line;
        line.recorded = plausibleLap();
        AILineCommandHandler handler(line);
        test::CapturedLog log;
        EXPECT_FALSE(handler.handle(builder(type)));
        EXPECT_TRUE(log.contains("unknown spline_recorder_cmd.command_type " + std::to_string(type)));
        EXPECT_EQ(line.recordings, 0);
        EXPECT_TRUE(line.savedLaps.empty());
    }
    // The unlisted number survives the channel's serialisation.
    AISplineData_BuilderCommand parsed;
    ASSERT_TRUE(parsed.ParseFromString(builder(2).SerializeAsString()));
    EXPECT_EQ(static_cast<int32_t>(parsed.command()), 2);
}

TEST(AILineCommandHandler, ControlPointEdits) {
    FakeLine line;
    AILineCommandHandler handler(line);
    test::CapturedLog log;

    TrackControlPointInsertCommand insert;
    insert.set_insert_at_index(1);
    insert.set_spline_pos(0.3f);
    EXPECT_TRUE(handler.handle(insert));
    ASSERT_EQ(line.points.size(), 4u);
    EXPECT_EQ(line.points[1].spline_pos(), 0.3f);
    EXPECT_TRUE(log.contains("TrackControlPointInsertCommand insertAt 1"));

    line.devTools = false;
    EXPECT_FALSE(handler.handle(insert));
    EXPECT_EQ(line.points.size(), 4u);
    EXPECT_TRUE(log.contains("Can't create control points without ENABLE_DEV_TOOLS"));

    TrackControlPointRemoveCommand remove;
    remove.set_remove_index(4);
    EXPECT_FALSE(handler.handle(remove));
    EXPECT_EQ(line.rebuilds, 0);
    EXPECT_TRUE(log.contains("removeTrackControlPoint Invalid index 4"));
    remove.set_remove_index(1);
    EXPECT_TRUE(handler.handle(remove));
    EXPECT_EQ(line.points.size(), 3u);
    EXPECT_EQ(line.rebuilds, 1);
    EXPECT_TRUE(log.contains("TrackControlPointRemoveCommand remove 1"));
}

TEST(AILineCommandHandler, PitlaneMergeFindsTheEndsAgain) {
    FakeLine line;
    for (int i = 0; i < 5; ++i) line.pitlane.emplace_back(static_cast<float>(10 * i), 0.0f, 0.0f);
    AILineCommandHandler handler(line);
    UpdateMergedPitlaneSplineCommand command;
    for (float x : {-10.0f, -5.0f, 11.0f}) command.add_new_points()->set_x(x);
    command.set_is_start(true);

    test::CapturedLog log;
    EXPECT_TRUE(handler.handle(command));
    EXPECT_EQ(line.pitlaneRebuilds, 1);
    EXPECT_FLOAT_EQ(handler.pitlaneEntryPoint(), -0.1f);
    EXPECT_FLOAT_EQ(handler.pitlaneAttachPoint(), 0.4f);
    EXPECT_TRUE(log.contains("onUpdateMergedPitlaneSpline"));
    EXPECT_TRUE(log.contains("PitLaneSplineEntryPoint -0.1, PitLaneSplineAttachPoint 0.4"));

    // Two new points change nothing; a lane of one point has no ends.
    command.mutable_new_points()->RemoveLast();
    const auto before = line.pitlane;
    EXPECT_FALSE(handler.handle(command));
    EXPECT_EQ(line.pitlane, before);
    line.pitlane.resize(1);
    handler.handle(command);
    EXPECT_EQ(handler.pitlaneEntryPoint(), -1.0f);
    EXPECT_EQ(handler.pitlaneAttachPoint(), -1.0f);
}

}  // namespace
}  // namespace qv
