#include "qvCommon/FlagCatalog.h"

#include "qvCommonMinimal/FlagCategory.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

namespace qv {

namespace {

// Modules, and the files that stand apart from their module, by the category of their flags.
const std::map<std::string, std::string>& moduleCategories() {
    static const std::map<std::string, std::string> table{
        {"AIGFlagsDeclarations", "ai"}, {"qvRenderer", "rendering"},  {"qvAudio", "audio"},
        {"qvPhysicsQX", "physics"},     {"qvPhysicsCoreODE", "physics"}, {"qvInput", "input"},
        {"qvHTML", "ui"},               {"zoDuziviriVizere", "client"},  {"qvPlatformCore", "platform"},
        {"qvPlatformCoreServer", "server"}, {"qxZefServer", "server"},   {"qxZef", "game"},
        {"qvCommonMinimal", "core"},    {"qvCommon", "core"},           {"qvEditor", "editor"},
        {"editor", "editor"},           {"tools", "tools"},
    };
    return table;
}

}  // namespace

std::string flagCategoryOf(const gflags::CommandLineFlagInfo& flag) {
    const auto& registry = getFlagCategoryMap();
    if (const auto it = registry.find(flag.name); it != registry.end()) return it->second;

    const auto& table = moduleCategories();
    const std::filesystem::path file(flag.filename);
    if (const auto it = table.find(file.stem().string()); it != table.end()) return it->second;
    for (const auto& component : file.relative_path()) {
        if (const auto it = table.find(component.string()); it != table.end()) return it->second;
    }
    return "others";
}

std::vector<CategorisedFlag> listFlagsByCategory() {
    std::vector<gflags::CommandLineFlagInfo> flags;
    gflags::GetAllFlags(&flags);
    std::vector<CategorisedFlag> result;
    result.reserve(flags.size());
    for (auto& flag : flags) {
        std::string category = flagCategoryOf(flag);
        result.push_back({std::move(category), std::move(flag)});
    }
    std::sort(result.begin(), result.end(), [](const CategorisedFlag& a, const CategorisedFlag& b) {
        return std::tie(a.category, a.info.name) < std::tie(b.category, b.info.name);
    });
    return result;
}

}  // namespace qv
