#include "qvPhysicsQX/DynamicTrack.h"

#include "qvPhysicsQX/TrackDataRules.h"

namespace qv {

DynamicTrack::DynamicTrack(const TrackData& trackData, int32_t tilesPerStep, double timeStep)
    : tilesPerStep_(tilesPerStep), tables_(dynamicTrackGrid(trackData)), trackData_(trackData), timeStep_(timeStep) {
    const DynamicTrackTable& first = tables_.allTables()[0];
    heights_.buildProbeOffsets(first.patchWidth(), first.patchDepth());
}

DynamicTrack::~DynamicTrack() = default;

void DynamicTrack::advanceReader() {
    std::lock_guard lock(readerMutex_);
    tables_.advanceReader();
}

const DynamicTrackTable& DynamicTrack::readTable() {
    std::lock_guard lock(readerMutex_);
    return tables_.readTable();
}

}  // namespace qv
