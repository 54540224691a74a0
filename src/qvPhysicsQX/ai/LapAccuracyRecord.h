#pragma once
// The per-lap line-accuracy record of an AI car: its report at the end of a lap and its file.

#include "AIData.pb.h"

#include <filesystem>
#include <string>

namespace qv {

class ResourceManager;

// Ends the lap's record: logs its report when asked and the run started on the line, then
// clears it for the next lap as a Lap record started (or not) on the line. Returns that flag.
bool closeLapAccuracyRecord(AISplineAccuracy_Result& record, const std::string& carName, bool report,
                            bool startedOnTrackSpline);

// Writes the record to the given file; a failed write raises the resource manager's
// ResourceException.
void saveLapAccuracy(ResourceManager& resources, const AISplineAccuracy_Result& record,
                     const std::filesystem::path& path);

}  // namespace qv
