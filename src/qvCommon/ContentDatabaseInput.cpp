// The tables that answer queries: the input filters of the UI pages, the orders of the
// control binding lists, the opponents by strength and the backend ids of mechanical presets.

#include "qvCommon/ContentDatabaseTables.h"
#include "qvCommon/ContentTableNames.h"
#include "qvCommon/StringUtils.h"
#include "qvCommon/UserDataStore.h"

#include "InputEnum.pb.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace fs = std::filesystem;

namespace qv {

bool operator<(const InputListenKey& a, const InputListenKey& b) {
    return std::make_tuple(a.kind, a.code, a.name.value()) < std::make_tuple(b.kind, b.code, b.name.value());
}

namespace ContentDatabase {

using detail::linesOf;
using detail::putRow;
using detail::tables;

namespace {

struct FilterGroup {
    std::vector<InputListenKey> allowedActions;
    std::vector<InputListenKey> blockedActions;
    std::vector<InputListenKey> allowedAxes;
    std::vector<InputListenKey> blockedAxes;

    void append(const FilterGroup& other) {
        allowedActions.insert(allowedActions.end(), other.allowedActions.begin(), other.allowedActions.end());
        blockedActions.insert(blockedActions.end(), other.blockedActions.begin(), other.blockedActions.end());
        allowedAxes.insert(allowedAxes.end(), other.allowedAxes.begin(), other.allowedAxes.end());
        blockedAxes.insert(blockedAxes.end(), other.blockedAxes.begin(), other.blockedAxes.end());
    }
};

template <typename Values>
void appendKeys(std::vector<InputListenKey>& keys, const Values& values) {
    for (const int value : values) keys.push_back({1, NameId::empty(), value});
}

std::set<InputListenKey> toSet(const std::vector<InputListenKey>& keys) {
    return {keys.begin(), keys.end()};
}

using FillOrderLine = std::function<void(PresetTableData::Line&, int32_t value, const std::string& name)>;
using OrderValue = std::function<int32_t(const PresetTableData::Line&)>;

// A missing or empty order table is written from the enum, so that the next start and the
// people editing the order find every value listed.
void loadOrderTable(UserDataStore& store, const fs::path& name, const google::protobuf::EnumDescriptor* values,
                    const FillOrderLine& fill, const OrderValue& valueOf, std::vector<int32_t>& order) {
    order.clear();
    TableData table = detail::readFolderTable(store, name);
    if (linesOf(table).empty()) {
        PresetTableData& preset = *table.mutable_preset();
        preset.clear_lines();
        for (int i = 0; i < values->value_count(); ++i) {
            fill(*preset.add_lines(), values->value(i)->number(), values->value(i)->name());
        }
        fill(*preset.mutable_header(), 0, {});
        store.saveDefaultMessage(name.u16string(), table, UserDataCategory::none);
    }
    for (const auto& line : linesOf(table)) order.push_back(valueOf(line));
}

int32_t sortIndex(const std::vector<int32_t>& order, int32_t value) {
    const auto it = std::find(order.begin(), order.end(), value);
    return it != order.end() ? static_cast<int32_t>(it - order.begin()) : -1;
}

}  // namespace

void loadInputFilterTable(ResourceManager&, UserDataStore& store) {
    auto& table = tables().inputFilters;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::inputFilters);
    for (const auto& line : linesOf(file)) {
        table.push_back(line.input_filter_data());
    }
    std::sort(table.begin(), table.end(), [](const InputFilterData& a, const InputFilterData& b) {
        return std::tie(a.page_name(), a.sub_page_name()) < std::tie(b.page_name(), b.sub_page_name());
    });
}

void computeInputFilter(const std::string& page, const std::string& subPage, InputFilterSets& allowed,
                        InputFilterSets& blocked) {
    FilterGroup base;
    FilterGroup pageGroup;
    bool ignoreBase = false;
    const std::string pageKey = toLower(page);
    const std::string subPageKey = toLower(subPage);
    for (const auto& filter : tables().inputFilters) {
        FilterGroup* target = &base;
        if (!filter.is_base()) {
            const bool matches = toLower(filter.page_name()) == pageKey &&
                                 (filter.sub_page_name().empty() || toLower(filter.sub_page_name()) == subPageKey);
            if (!matches) continue;
            target = &pageGroup;
            ignoreBase = filter.ignore_base();
        }
        if (filter.is_dev() || filter.is_tester()) continue;
        appendKeys(target->allowedActions, filter.allowed_input_actions());
        appendKeys(target->blockedActions, filter.not_allowed_input_actions());
        appendKeys(target->allowedAxes, filter.allowed_input_axii());
        appendKeys(target->blockedAxes, filter.not_allowed_input_axii());
    }
    if (!ignoreBase) pageGroup.append(base);
    allowed.actions = toSet(pageGroup.allowedActions);
    blocked.actions = toSet(pageGroup.blockedActions);
    allowed.axes = toSet(pageGroup.allowedAxes);
    blocked.axes = toSet(pageGroup.blockedAxes);
}

void loadInputActionSortingTable(ResourceManager&, UserDataStore& store) {
    loadOrderTable(
        store, contentTable::inputActionSorting, InputAction_descriptor(),
        [](PresetTableData::Line& line, int32_t value, const std::string& name) {
            auto& row = *line.mutable_input_action_sorting();
            row.set_input_action(static_cast<InputAction>(value));
            row.set_name(name);
        },
        [](const PresetTableData::Line& line) { return static_cast<int32_t>(line.input_action_sorting().input_action()); },
        tables().inputActionOrder);
}

void loadInputAxisSortingTable(ResourceManager&, UserDataStore& store) {
    loadOrderTable(
        store, contentTable::inputAxisSorting, InputAxis_descriptor(),
        [](PresetTableData::Line& line, int32_t value, const std::string& name) {
            auto& row = *line.mutable_input_axis_sorting();
            row.set_input_axis(static_cast<InputAxis>(value));
            row.set_name(name);
        },
        [](const PresetTableData::Line& line) { return static_cast<int32_t>(line.input_axis_sorting().input_axis()); },
        tables().inputAxisOrder);
}

int32_t inputActionSortIndex(int32_t inputAction) { return sortIndex(tables().inputActionOrder, inputAction); }
int32_t inputAxisSortIndex(int32_t inputAxis) { return sortIndex(tables().inputAxisOrder, inputAxis); }

void loadOpponentTable(ResourceManager&, UserDataStore& store) {
    auto& table = tables().opponents;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::opponents);
    for (const auto& line : linesOf(file)) {
        const OpponentsContentData& row = line.opponents_content();
        putRow(table, OpponentKey{row.pguid().a(), row.pguid().b()}, row);
    }

    std::vector<std::pair<float, OpponentKey>> byStrength;
    for (const auto& [key, opponent] : table) byStrength.emplace_back(opponent.overall_strength(), key);
    auto& ascending = tables().opponentsByStrengthAscending;
    auto& descending = tables().opponentsByStrengthDescending;
    ascending.clear();
    descending.clear();
    std::sort(byStrength.begin(), byStrength.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : byStrength) ascending.push_back(entry.second);
    std::sort(byStrength.begin(), byStrength.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : byStrength) descending.push_back(entry.second);
}

const OpponentsContentData& findOpponent(uint64_t a, uint64_t b) {
    const auto& table = tables().opponents;
    const auto it = table.find({a, b});
    return it != table.end() ? it->second : OpponentsContentData::default_instance();
}

const OpponentTable& getOpponentTable() { return tables().opponents; }
const std::vector<OpponentKey>& getOpponentsByStrengthAscending() { return tables().opponentsByStrengthAscending; }
const std::vector<OpponentKey>& getOpponentsByStrengthDescending() { return tables().opponentsByStrengthDescending; }

void loadMechanicalPresetIdTable(ResourceManager&, UserDataStore& store) {
    auto& table = tables().mechanicalPresetIds;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::mechanicalPresetIds);
    for (const auto& line : linesOf(file)) {
        table.push_back(line.mechanical_preset_id_data());
    }
}

std::optional<int32_t> findMechanicalPresetBackendId(const std::string& mechanicalPreset, float performance) {
    const std::string key = toLower(mechanicalPreset);
    std::vector<const MechanicalPresetIdData*> candidates;
    for (const auto& entry : tables().mechanicalPresetIds) {
        if (toLower(entry.mechanical_preset()) != key) continue;
        // An entry without bound admits every performance.
        if (entry.max_performance_indicator() <= 0.0f) return entry.backend_id();
        if (performance <= entry.max_performance_indicator()) candidates.push_back(&entry);
    }
    if (candidates.empty()) return std::nullopt;
    const auto smallest = std::min_element(candidates.begin(), candidates.end(), [](const auto* a, const auto* b) {
        return a->max_performance_indicator() < b->max_performance_indicator();
    });
    return (*smallest)->backend_id();
}

}  // namespace ContentDatabase
}  // namespace qv
