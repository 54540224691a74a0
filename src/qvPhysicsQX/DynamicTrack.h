#pragma once
// The changing condition of the racing surface: rubber, water and marbles per patch on the
// 256 x 256 tile grid of the track, driven by tyre marks and the weather, with three
// published copies for a reader on another thread.
//
// Threads: the physics thread owns the live state and the write table. Marks are sampled in
// car jobs (sampleWheel, addDeposit write only the caller's vectors); deposits, updates and
// weather changes run on the physics thread, or under updateMutex() from elsewhere. One
// reader thread uses advanceReader() and readTable().

#include "qvPhysicsQX/DynamicTrackMarks.h"
#include "qvPhysicsQX/DynamicTrackParameters.h"
#include "qvPhysicsQX/DynamicTrackTable.h"

#include "TrackData.pb.h"
#include "Weather.pb.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qv {

class IRayCaster;
class JobQueue;
class PhysicsEngine;

class DynamicTrack {
public:
    // tilesPerStep: tiles in one update batch; timeStep: one physics step, s.
    DynamicTrack(const TrackData& trackData, int32_t tilesPerStep, double timeStep);
    ~DynamicTrack();
    DynamicTrack(const DynamicTrack&) = delete;
    DynamicTrack& operator=(const DynamicTrack&) = delete;

    // Reader side (one thread). Drops the reader's dirty list and takes the latest
    // published copy, if any was published since the last advance.
    void advanceReader();
    // The reader's copy; valid until its next advanceReader().
    const DynamicTrackTable& readTable();

    // Writer side (physics thread).
    DynamicTrackTable& writeTable() { return tables_.writeTable(); }
    const DynamicTrackTable& writeTable() const { return tables_.writeTable(); }
    DynamicTrackTableBuffer& tables() { return tables_; }
    std::mutex& updateMutex() { return updateMutex_; }
    std::mutex& readerMutex() { return readerMutex_; }

    const DynamicTrackParameters& parameters() const { return parameters_; }
    void setParameters(const DynamicTrackParameters& parameters) { parameters_ = parameters; }
    int32_t tilesPerStep() const { return tilesPerStep_; }
    double timeStep() const { return timeStep_; }  // s
    const TrackData& trackData() const { return trackData_; }
    bool simulateWater() const { return simulateWater_; }
    void setSimulateWater(bool simulate) { simulateWater_ = simulate; }
    bool imported() const { return imported_; }
    void setImported(bool imported) { imported_ = imported; }

    const DynamicTrackPatchTiles& liveMap() const { return liveMap_; }
    const DynamicTrackPatchTiles& factorMap() const { return factorMap_; }
    const std::vector<int32_t>& activeTiles() const { return activeTiles_; }
    const std::vector<int32_t>& pendingScanTiles() const { return pendingScanTiles_; }
    const DynamicTrackHeights& heights() const { return heights_; }

    // Weather and climate.

    // Keeps a copy of the weather and returns its rain intensity, 0 .. precipitation.
    float setWeatherData(const WeatherData& weather);
    void setWeatherNoiseData(const WeatherNoiseData& noise);
    const WeatherData& weather() const { return weather_; }
    const WeatherNoiseData* weatherNoise() const { return weatherNoise_.get(); }
    const DynamicTrackClimate& climate() const { return climate_; }
    // Clouds, sun and air from the weather; integrates the road temperature over dt (s).
    void updateClimate(float dt);
    // Rain, drainage and evaporation on one patch over dt (s); marbles untouched.
    void applyClimateToPatch(DynamicTrackPatch& patch, float dt) const;

    // Tyre marks.

    // Trail samples every sampleSpacing along the wheel's path since the trace, appended to
    // trail; traceOut becomes the wheel's contact. Reads only the parameters.
    void sampleWheel(const DynamicTrackWheelSample& sample, const DynamicTrackContactTrace& trace,
                     std::vector<DynamicTrackTrailSample>& trail, DynamicTrackContactTrace& traceOut) const;
    // Appends the deposit for the patch under the point, when it lies on a tile in use.
    void addDeposit(const Vector3& point, float rubber, float wetnessRemoval,
                    std::vector<DynamicTrackDeposit>& deposits) const;
    // Under updateMutex() on the physics thread. Records with indices off the grid, or on
    // tiles not in use without water simulation, are skipped.
    void applyDeposits(const std::vector<DynamicTrackDeposit>& deposits);
    void applyDeposit(int32_t tile, int32_t patch, const DynamicTrackDeposit& deposit);
    // Brings a tile into use in the live state and the write table.
    void ensureTile(int32_t tile);
    // The write table's patch under the point; zeros off the grid or on a tile not in use.
    DynamicTrackPatch getPatchAt(const Vector3& point) const;

    // Update cycle: each step visits one slice (a quarter) of the patches of every tile of
    // the current batch; after four slices the batch is marked dirty and published.

    // One step, under updateMutex(). With water simulation the batch's tiles run as jobs on
    // the queue, counted by the counter, and the call waits for them; a null queue runs
    // them on the calling thread.
    void update(JobQueue* jobQueue, std::atomic<int>* counter);
    // Time between two visits of a patch, s.
    float tileTimeStep() const;
    void advancePatchSlice();
    void updateTile(int32_t tile);
    void updateTileWithWater(int32_t tile);
    void markTileDirty(int32_t tile);
    void recordPatchExtremes(const DynamicTrackPatch& patch);
    // Highest rubber, wetness and marbles written by the tile updates so far.
    std::array<float, 3> getMaxPatchValues() const;
    const DynamicTrackPatch& patchMinima() const { return patchMinima_; }
    const DynamicTrackPatch& patchMaxima() const { return patchMaxima_; }
    int32_t tileCursor() const { return tileCursor_; }
    int32_t sliceCounter() const { return slices_.sliceCounter; }
    int32_t sliceStart() const { return slices_.sliceStart; }
    int32_t sliceEnd() const { return slices_.sliceEnd; }

    // Presets.

    DynamicTrackHeights getHeights() const { return heights_; }
    DynamicTrackHeights& mutableHeights() { return heights_; }
    // Replaces the heights by a copy; callers hold updateMutex().
    void setHeights(const DynamicTrackHeights& heights) { heights_ = heights; }
    // Rebuilds the factor map, the live map and the master active list from the write
    // table; takes updateMutex() itself.
    void resetWorkingMaps();
    // Every active patch from its factor and the session's starting levels.
    void applyInitialStatus(float rubberLevel, float wetnessLevel, float marblesLevel);

    // Surface height scan.

    // Scans the front tile of pendingScanTiles() with vertical rays against the world's back
    // end and drops it from the queue; drivable ground found in other tiles queues them.
    // Once per step under updateMutex(), while the back end is idle; nothing while the
    // world has no track.
    void scanNextTile(PhysicsEngine& world);
    // Probes the patch and its eight neighbours from the reference height (m), storing the
    // heights found; marks the patch scanned and returns true.
    bool scanPatch(PhysicsEngine& world, int32_t tile, int32_t patch, float height);
    // Brings a tile with height samples into use for marks; false when it has none.
    bool prepareWaterTile(int32_t tile);
    int32_t patchesScanned() const { return patchesScanned_; }

private:
    struct RayCasterRelease {
        void operator()(IRayCaster* ray) const;
    };

    // Tiles whose water flow may touch each other's patches, run together in batch order.
    std::vector<std::vector<int32_t>> waterJobGroups(const std::vector<int32_t>& batch) const;
    // Writes the extremes it sees into minima and maxima, so parallel jobs keep their own.
    void updateTileWithWater(int32_t tile, DynamicTrackPatch& minima, DynamicTrackPatch& maxima);

    int32_t tilesPerStep_;
    DynamicTrackTableBuffer tables_;
    DynamicTrackPatchTiles factorMap_ = DynamicTrackPatchTiles(kTileCount);
    DynamicTrackPatchTiles liveMap_ = DynamicTrackPatchTiles(kTileCount);
    std::vector<int32_t> activeTiles_;       // master list, in the order tiles came into use
    std::vector<int32_t> pendingScanTiles_;  // tiles waiting for the surface scan, front first
    DynamicTrackHeights heights_;
    bool imported_ = true;
    bool simulateWater_ = true;
    std::mutex updateMutex_;
    std::mutex readerMutex_;
    DynamicTrackParameters parameters_;
    TrackData trackData_;
    WeatherData weather_;
    std::unique_ptr<WeatherNoiseData> weatherNoise_;
    DynamicTrackClimate climate_;

    // The update spreads each tile's patches over slices of successive steps.
    struct SliceWindow {
        int32_t patchesPerTile = kCellCount;
        int32_t patchesPerSlice = 1024;
        int32_t slicesPerBatch = 4;
        int32_t sliceCounter = 0;
        int32_t sliceStart = 0;
        int32_t sliceEnd = 0;
    } slices_;
    int32_t patchesScanned_ = 0;
    int32_t patchesScannedInTile_ = 0;
    std::unique_ptr<IRayCaster, RayCasterRelease> scanRay_;  // made on the first scan
    int32_t tileCursor_ = 0;  // next batch's position in the active list
    double timeStep_;         // s
    DynamicTrackPatch patchMinima_{100.0f, 100.0f, 100.0f};
    DynamicTrackPatch patchMaxima_{-100.0f, -100.0f, -100.0f};
};

}  // namespace qv
