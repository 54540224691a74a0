#pragma once
// The process-wide content tables: cars, brands, tracks and their layouts, opponents, menu
// sounds, input pages and orders, showrooms, presets and spawn points. They are filled once
// on the main thread during start-up by loadSharedDataTables and only read afterwards, so
// readers on any thread need no lock. Finds return the table's empty message for a missing
// key and never throw; all returned references stay valid until the program ends.

#include "qvCommon/NameId.h"

#include "CustomTable.pb.h"
#include "Customization.pb.h"
#include "LogicScene.pb.h"
#include "Weather.pb.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class ResourceManager;
class UserDataStore;

// Key of a track layout or event. Iteration order: by track, then the layout's base
// priority highest first, then layout, then event. Texts are kept as the rows write them.
struct TrackContainerKey {
    std::string trackName;
    int32_t priority = 0;
    std::string layoutName;
    std::string eventName;

    friend bool operator<(const TrackContainerKey& a, const TrackContainerKey& b);
    friend bool operator==(const TrackContainerKey& a, const TrackContainerKey& b) = default;
};

// An input the UI listens to; the keys made by the input filters are all of kind 1 with the
// empty name, and code is the InputAction or InputAxis value.
struct InputListenKey {
    uint8_t kind = 1;
    NameId name;
    int32_t code = 0;

    friend bool operator<(const InputListenKey& a, const InputListenKey& b);
    friend bool operator==(const InputListenKey& a, const InputListenKey& b) = default;
};

struct InputFilterSets {
    std::set<InputListenKey> actions;
    std::set<InputListenKey> axes;
};

// The (a, b) words of an opponent's PGUID.
using OpponentKey = std::pair<uint64_t, uint64_t>;

namespace ContentDatabase {

// String keys are the row's text lower-cased (ASCII only), except where noted.
using CarTable = std::map<std::string, CarContentData>;
// Table rows under their lower-cased brand; brands of car folders under their own spelling.
using BrandTable = std::map<std::string, BrandData>;
using TrackTable = std::map<std::string, TrackContentData>;
using TrackContainersTable = std::map<TrackContainerKey, TrackContainersContentData>;
using OpponentTable = std::map<OpponentKey, OpponentsContentData>;
using GuiEventTable = std::map<int32_t, AudioEventData>;  // by AudioGuiEventType
using FreeRoamSpawnsTable = std::vector<std::pair<uint64_t, FreeRoamSpawnsData>>;
using PostProcessingTable = std::map<std::string, PostProcessingPreset>;
using ShowroomTable = std::map<int32_t, ShowroomData>;  // by position in the table file
using TyreCompoundTexturesTable = std::map<int32_t, TyreCompoundData>;  // by TyreCompound
using MaterialPresetTable = std::map<std::string, MaterialFinish>;
using CarSetupTable = std::map<std::string, PresetTableData>;  // lines of TrackCarSetupData
using WeatherPresetTable = std::vector<std::pair<std::string, WeatherPreset>>;

// Throws DataException when the tables were already loaded (the car table has entries).
void checkNotLoaded();

// One load per table, each emptying its table first. Table files that exist but cannot be
// read or parsed, and the fixed-path tables when missing, throw ResourceException; so do
// the files that rows name (car description files, weather data, car setup tables).
void loadCarTable(ResourceManager& resources, UserDataStore& store);
void loadBrandTable(ResourceManager& resources, UserDataStore& store);
void loadTrackTable(ResourceManager& resources, UserDataStore& store);
void loadTrackContainersTable(ResourceManager& resources, UserDataStore& store);
void loadOpponentTable(ResourceManager& resources, UserDataStore& store);
void loadGuiEventTable(ResourceManager& resources, UserDataStore& store);
void loadInputFilterTable(ResourceManager& resources, UserDataStore& store);
// Missing or empty order tables are written from the enum, in declaration order.
void loadInputActionSortingTable(ResourceManager& resources, UserDataStore& store);
void loadInputAxisSortingTable(ResourceManager& resources, UserDataStore& store);
void loadFreeRoamSpawnsTable(ResourceManager& resources, UserDataStore& store);
void loadPostProcessingTable(ResourceManager& resources, UserDataStore& store);
void loadShowroomTable(ResourceManager& resources, UserDataStore& store);
void loadTyreCompoundTexturesTable(ResourceManager& resources, UserDataStore& store);
void loadMaterialPresetTable(ResourceManager& resources, UserDataStore& store);
void loadCarSetupTable(ResourceManager& resources, UserDataStore& store);
void loadWeatherPresetTable(ResourceManager& resources, UserDataStore& store);
void loadMechanicalPresetIdTable(ResourceManager& resources, UserDataStore& store);

// One pass over the car folders of the content (fromMods false) or of the user's mods
// folder on disk (fromMods true), adding the cars and brands that their description files
// give. Folders whose name the table already holds are skipped.
void scanCarFolders(ResourceManager& resources, UserDataStore& store, bool fromMods);
void scanBrandFolders(ResourceManager& resources, UserDataStore& store, bool fromMods);

const CarContentData& findCar(const std::string& name);
const CarTable& getCarTable();
const BrandData& findBrand(const std::string& brand);
const BrandTable& getBrandTable();
const TrackContentData& findTrack(const std::string& name);
const TrackTable& getTrackTable();
const TrackContainersContentData& findTrackContainers(const TrackContainerKey& key);
const TrackContainersTable& getTrackContainersTable();
const OpponentsContentData& findOpponent(uint64_t a, uint64_t b);
const OpponentTable& getOpponentTable();
const std::vector<OpponentKey>& getOpponentsByStrengthAscending();
const std::vector<OpponentKey>& getOpponentsByStrengthDescending();
const AudioEventData& findGuiEvent(int32_t type);
const GuiEventTable& getGuiEventTable();

// Fills both sets of allowed and blocked (replacing their contents) with the inputs of the
// filters of the page and sub-page (letter case ignored), plus those of the base filters
// unless a matching filter ignores them. A key may end up in both.
void computeInputFilter(const std::string& page, const std::string& subPage, InputFilterSets& allowed,
                        InputFilterSets& blocked);
// First position in the order table, -1 when absent.
int32_t inputActionSortIndex(int32_t inputAction);
int32_t inputAxisSortIndex(int32_t inputAxis);

const FreeRoamSpawnsTable& getFreeRoamSpawnsTable();
const FreeRoamSpawnsData& findFreeRoamSpawns(uint64_t guid);
const PostProcessingPreset& findPostProcessingPreset(const std::string& name);
const PostProcessingTable& getPostProcessingTable();
const ShowroomData& findShowroom(int32_t position);
const ShowroomTable& getShowroomTable();
const TyreCompoundData& findTyreCompoundTextures(int32_t tyreCompound);
const TyreCompoundTexturesTable& getTyreCompoundTexturesTable();
const MaterialFinish& findMaterialPreset(const std::string& key);
const MaterialPresetTable& getMaterialPresetTable();
// The presets of every line of the mechanical preset's table (its name in any letter case)
// whose track and layout equal the given ones exactly.
std::vector<CarSetupPreset> findCarSetups(const std::string& mechanical, const std::string& trackName,
                                          const std::string& layoutName);
const WeatherPresetTable& getWeatherPresetTable();
// The backend id of the entry with the smallest bound that admits the performance; an
// entry without bound (0 or less) met first wins outright.
std::optional<int32_t> findMechanicalPresetBackendId(const std::string& mechanicalPreset, float performance);

// Empties every table, so that a test can load again. Nothing else may call it: the
// program loads its tables once.
void resetForTests();

}  // namespace ContentDatabase

// Fills every table once at start-up (only cars, input orders and free-roam spawns in the
// editor's modder mode). Throws DataException when already loaded, before touching any
// table; lets the load failures above propagate, keeping what was loaded so far.
void loadSharedDataTables(ResourceManager& resources, UserDataStore& store);
// The same through the store's own resource manager.
void loadSharedDataTables(UserDataStore& store);

}  // namespace qv
