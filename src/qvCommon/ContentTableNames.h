#pragma once
// Names of the content tables read from the default-data folder (systemDataRoot), and of the
// default entry every module looks up in its named collections.

#include <filesystem>
#include <string_view>

namespace qv {

// Each names a table file in systemDataRoot (with the table message's extension).
namespace contentTable {
inline const std::filesystem::path brands{"brands"};
inline const std::filesystem::path cars{"cars"};
inline const std::filesystem::path carSetups{"car_setups"};
inline const std::filesystem::path freeroamSpawns{"freeroam_spawns"};
inline const std::filesystem::path guiEvents{"gui_events"};
inline const std::filesystem::path inputActionSorting{"input_action_sorting"};
inline const std::filesystem::path inputAxisSorting{"input_axis_sorting"};
inline const std::filesystem::path inputFilters{"input_filters"};
inline const std::filesystem::path mechanicalPresetIds{"mechanical_preset_ids"};
inline const std::filesystem::path opponents{"opponents"};
inline const std::filesystem::path postProcessing{"post_processing"};
inline const std::filesystem::path showrooms{"showrooms"};
inline const std::filesystem::path tracks{"tracks"};
inline const std::filesystem::path trackContainers{"track_containers"};
inline const std::filesystem::path weatherPresets{"weather_presets"};
}  // namespace contentTable

// The saved driver record of this name, and the entry of this name in named collections.
inline constexpr std::string_view kDefaultEntryName = "default";

}  // namespace qv
