#pragma once
// The rules by which the AI line takes its stored records in and gives them back: line
// caches (AISplineData), control points (TrackControlPoints), the plausibility check of a
// recorded reference lap, and the edits of control points and of the merged pit-lane line.

#include "qvCommon/MathTypes.h"

#include "AIData.pb.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

class ResourceManager;

inline constexpr float kDefaultRecordedHalfCarWidth = 1.055f;  // m

// The files of a layout's AI lines: in the "layouts" folder two levels above the layout
// file, named after it. In expert mode the name gets "_expert" first, unless it has it.
struct AILineFilePaths {
    std::filesystem::path idealLine;      // ".ideal_line.aisplinedata"
    std::filesystem::path pitLane;        // ".pitlane.aisplinedata"
    std::filesystem::path controlPoints;  // ".trackcontrolpoints"
};
AILineFilePaths aiLineFilePaths(const std::filesystem::path& layoutFile, bool expertMode = false);

// Control points as the line keeps them: the fields it carries, multipliers of 0 or less
// as 1.0, and for a rebuild a curb side of 0 as the plain side.
std::vector<TrackControlPointData> loadControlPoints(const TrackControlPoints& stored, bool forRebuild);
// Control points as written: runtime-generated ones left out, limit pairs only where present.
TrackControlPoints storeControlPoints(const std::vector<TrackControlPointData>& points);

// A line cache as the line holds it after loading: half car width below 0.1 as 1.055
// (logged), a zero effective track limit as the side with curbs, a straight factor of 0 or
// less computed from the payloads, control points as above, no genomes.
AISplineData loadAISplineData(const AISplineData& stored);
// The line written back: genomes empty, control points as storeControlPoints writes them.
AISplineData storeAISplineData(const AISplineData& line);

// Share of the line that is straight (radius of 250 m or more), weighted by point length;
// 0 for a line without length.
float straightFactor(const AISplineData& line);

enum class ReferenceLapCheck {
    noSamples,
    implausibleStart,
    implausibleEnd,
    plausible,
};
// Checks a recorded reference lap (logging why it is refused); a plausible lap gets the
// line's length as its track_meters.
ReferenceLapCheck checkReferenceLap(AISplineReferenceData& lap, float lineLength);

// Removes one control point; an index outside the list is logged and removes nothing.
bool removeControlPoint(std::vector<TrackControlPointData>& points, int32_t index);

// Replaces the entry (isStart) or exit end of the pit-lane line by new points. Nothing
// changes with fewer than three new points or a pit lane of two points or fewer.
bool mergePitlaneEnd(std::vector<Vector3>& pitlane, const std::vector<Vector3>& newPoints, bool isStart);

// Writes the line's control points to its layout's ".trackcontrolpoints" file. A line
// without layout path is logged and nothing is written (false); a failed write raises the
// resource manager's ResourceException.
bool saveControlPoints(ResourceManager& resources, const AISplineData& line, bool expertMode = false);

}  // namespace qv
