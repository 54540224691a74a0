#include "qvPhysicsQX/ai/AILineCommandHandler.h"

#include "qvPhysicsQX/ai/AILineRecords.h"

#include "qvCommonMinimal/BaseException.h"
#include "qvCommonMinimal/Log.h"

namespace qv {
namespace {

auto& aiLog() {
    return getCategoryLogger(LogCategory::ai);
}

}  // namespace

bool AILineCommandHandler::handle(const AISplineData_BuilderCommand& command) {
    switch (command.command()) {
        case AISplineData_BuilderCommand_Type_RebuildAISpline_InMemory:
            target_.startRecording();
            aiLog()->info("AI RECORDING STARTED\n");
            return true;
        case AISplineData_BuilderCommand_Type_RebuildAISpline_Persistently:
            return saveReference();
        default:
            aiLog()->error("unknown spline_recorder_cmd.command_type {}", static_cast<int32_t>(command.command()));
            return false;
    }
}

bool AILineCommandHandler::saveReference() {
    bool saved = target_.saveExtendedReference();
    if (!saved) aiLog()->error("Couldn't save the extended reference");

    const AISplineReferenceData* recorded = target_.lastRecordedReference();
    AISplineReferenceData lap = recorded ? *recorded : AISplineReferenceData{};
    if (checkReferenceLap(lap, target_.lineLength()) != ReferenceLapCheck::plausible) return false;
    if (!target_.saveReferenceLap(lap)) {
        aiLog()->error("Couldn't save the reference lap");
        return false;
    }
    return saved;
}

bool AILineCommandHandler::handle(const TrackControlPointInsertCommand& command) {
    aiLog()->info("TrackControlPointInsertCommand insertAt {}", command.insert_at_index());
    try {
        target_.insertControlPoint(command.insert_at_index(), command.spline_pos());
    } catch (const BaseException& e) {
        aiLog()->error("{}", e.what());
        return false;
    }
    return true;
}

bool AILineCommandHandler::handle(const TrackControlPointRemoveCommand& command) {
    aiLog()->info("TrackControlPointRemoveCommand remove {}", command.remove_index());
    if (!removeControlPoint(target_.controlPoints(), command.remove_index())) return false;
    target_.rebuildDerivedData();
    return true;
}

bool AILineCommandHandler::handle(const UpdateMergedPitlaneSplineCommand& command) {
    aiLog()->info("onUpdateMergedPitlaneSpline");
    std::vector<Vector3> newPoints;
    newPoints.reserve(static_cast<size_t>(command.new_points_size()));
    for (const auto& point : command.new_points()) newPoints.emplace_back(point.x(), point.y(), point.z());

    auto& pitlane = target_.pitlanePoints();
    const bool merged = mergePitlaneEnd(pitlane, newPoints, command.is_start());
    if (merged) target_.pitlaneChanged();
    if (pitlane.size() < 2) {
        pitlaneEntry_ = -1.0f;
        pitlaneAttach_ = -1.0f;
    } else {
        pitlaneEntry_ = target_.nearestIdealLinePosition(pitlane.front());
        pitlaneAttach_ = target_.nearestIdealLinePosition(pitlane.back());
    }
    aiLog()->info("PitLaneSplineEntryPoint {}, PitLaneSplineAttachPoint {}", pitlaneEntry_, pitlaneAttach_);
    return merged;
}

}  // namespace qv
