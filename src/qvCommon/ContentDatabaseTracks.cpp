// The track layouts and events under their composite key, and the car setup presets per
// mechanical preset, track and layout.

#include "qvCommon/ContentDatabaseTables.h"
#include "qvCommon/ContentTableNames.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/StringUtils.h"

#include <tuple>

namespace qv {

bool operator<(const TrackContainerKey& a, const TrackContainerKey& b) {
    // Higher base priorities first within a track, so layouts list in the order shown.
    return std::tie(a.trackName, b.priority, a.layoutName, a.eventName) <
           std::tie(b.trackName, a.priority, b.layoutName, b.eventName);
}

namespace ContentDatabase {

using detail::linesOf;
using detail::putRow;
using detail::tables;

void loadTrackContainersTable(ResourceManager&, UserDataStore& store) {
    auto& table = tables().trackContainers;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::trackContainers);

    // The ui priority of each base layout, by track and layout.
    std::map<TrackContainerKey, int32_t> basePriorities;
    for (const auto& line : linesOf(file)) {
        const TrackContainersContentData& row = line.track_containers_content();
        if (row.is_base_layout()) basePriorities[{row.track_name(), 0, row.layout_name(), {}}] = row.ui_priority();
    }

    for (const auto& line : linesOf(file)) {
        const TrackContainersContentData& row = line.track_containers_content();
        TrackContainerKey key{row.track_name(), 0, row.layout_name(), {}};
        const auto base = basePriorities.find(key);
        if (base != basePriorities.end()) {
            key.eventName = row.event_name();
            key.priority = base->second;
        }
        putRow(table, key, row);
    }
}

const TrackContainersContentData& findTrackContainers(const TrackContainerKey& key) {
    const auto& table = tables().trackContainers;
    const auto it = table.find(key);
    return it != table.end() ? it->second : TrackContainersContentData::default_instance();
}

const TrackContainersTable& getTrackContainersTable() { return tables().trackContainers; }

void loadCarSetupTable(ResourceManager& resources, UserDataStore& store) {
    auto& table = tables().carSetups;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::carSetups);
    for (const auto& line : linesOf(file)) {
        const CarSetupContentData& row = line.car_setups_data();
        if (row.track_setups().empty()) continue;
        const auto setups = resources.loadMessageAsync<TableData>(row.track_setups()).get();
        putRow(table, toLower(row.mechanical()), setups ? setups->preset() : PresetTableData::default_instance());
    }
}

std::vector<CarSetupPreset> findCarSetups(const std::string& mechanical, const std::string& trackName,
                                          const std::string& layoutName) {
    std::vector<CarSetupPreset> presets;
    const auto& table = tables().carSetups;
    const auto it = table.find(toLower(mechanical));
    if (it == table.end()) return presets;
    for (const auto& line : it->second.lines()) {
        const TrackCarSetupData& setups = line.track_car_setup_data();
        if (setups.track_name() != trackName || setups.layout_name() != layoutName) continue;
        presets.insert(presets.end(), setups.setup_presets().begin(), setups.setup_presets().end());
    }
    return presets;
}

}  // namespace ContentDatabase
}  // namespace qv
