#pragma once
// Carries out the AI line commands on the physics thread against the loaded track's AI line
// and its recorder.

#include "qvCommon/MathTypes.h"

#include "AIData.pb.h"

#include <cstdint>
#include <vector>

namespace qv {

// What the handler needs of the AI line and its recorder.
class IAILineCommandTarget {
public:
    virtual ~IAILineCommandTarget() = default;

    // Recording: follow the first car and update the line and reference lap every lap.
    virtual void startRecording() = 0;
    // Writes the recorder's extended reference; false when it could not be written.
    virtual bool saveExtendedReference() = 0;
    // The last recorded reference lap; null when none was recorded.
    virtual const AISplineReferenceData* lastRecordedReference() const = 0;
    // Writes a checked reference lap; false when it could not be written.
    virtual bool saveReferenceLap(const AISplineReferenceData& lap) = 0;
    virtual float lineLength() const = 0;  // m

    virtual std::vector<TrackControlPointData>& controlPoints() = 0;
    // Makes a control point at a normalized line position; throws when the build cannot.
    virtual void insertControlPoint(int32_t index, float splinePosition) = 0;
    // Recomputes what the line derives from its control points.
    virtual void rebuildDerivedData() = 0;

    virtual std::vector<Vector3>& pitlanePoints() = 0;
    // Recomputes radii, normals and derived data of the pit-lane line.
    virtual void pitlaneChanged() = 0;
    // Normalized position on the ideal line nearest a world point.
    virtual float nearestIdealLinePosition(const Vector3& point) const = 0;
};

class AILineCommandHandler {
public:
    explicit AILineCommandHandler(IAILineCommandTarget& target) : target_(target) {}

    // RebuildAISpline_InMemory starts a recording; RebuildAISpline_Persistently saves the
    // extended reference and the last recorded lap when it is plausible. True only when
    // what the command asks for was done (a recording started, or both saved).
    bool handle(const AISplineData_BuilderCommand& command);
    bool handle(const TrackControlPointInsertCommand& command);
    bool handle(const TrackControlPointRemoveCommand& command);
    bool handle(const UpdateMergedPitlaneSplineCommand& command);

    // Where the pit lane leaves and rejoins the ideal line; -1 without a pit lane.
    float pitlaneEntryPoint() const { return pitlaneEntry_; }
    float pitlaneAttachPoint() const { return pitlaneAttach_; }

private:
    bool saveReference();

    IAILineCommandTarget& target_;
    float pitlaneEntry_ = -1.0f;
    float pitlaneAttach_ = -1.0f;
};

}  // namespace qv
