#include "qvCommon/UserDataPaths.h"

#include "qvCommon/FileHelpers.h"
#include "qvCommon/StringUtils.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/FileSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

namespace fs = std::filesystem;

namespace qv {
namespace {

// Types whose files kept the extensions of an older tool chain.
constexpr std::array<std::pair<const char*, const char*>, 15> kFixedExtensions{{
    {"EngineData", ".carengine"},
    {"BrakesData", ".brakesystem"},
    {"ElectronicsData", ".carelectronics"},
    {"SuspensionGeometryData", ".suspension"},
    {"TyresCompoundData", ".tyre"},
    {"CurveDataEx", ".curve"},
    {"BrakeDiscData", ".brakes"},
    {"CarSetupDataLimits", ".carsetuplimits"},
    {"MechanicalCarPresetData", ".mechanicalcarpreset"},
    {"VisualCarPresetData", ".visualcarpreset"},
    {"GeneralCarData", ".cargeneral"},
    {"DamperCurvesList", ".dampercurves"},
    {"AiCarData", ".aicardata"},
    {"WeatherData", ".weatherdata"},
    {"CarSetupDataUnits", ".carsetupunits"},
}};

fs::path toPath(const std::u16string& text) {
    return fs::path(wideStringToUtf8(text));
}

// Names and sub-folders come from callers that may pass on outside input (a preset name,
// a download); they must stay below the root they are joined to.
void requireConfined(const fs::path& part) {
    std::string text = part.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    const fs::path path(text);
    bool confined = !path.has_root_path();
    for (const auto& component : path) confined = confined && component != "..";
    if (!confined) {
        throw DataException(fmt::format("User data name or sub-folder must stay inside its folder: {}", part.string()));
    }
}

}  // namespace

std::u16string getUserDataFolderName(UserDataCategory category) {
    switch (category) {
        case UserDataCategory::audio: return u"Audio";
        case UserDataCategory::video: return u"Video";
        case UserDataCategory::input: return u"Input";
        case UserDataCategory::gameModes: return u"GameModes";
        case UserDataCategory::assistSettings: return u"AssistSettings";
        case UserDataCategory::weather: return u"weather";
        case UserDataCategory::savedDrivers: return u"SavedDrivers";
        case UserDataCategory::cinematic: return u"Cinematic";
        case UserDataCategory::replay: return u"Replay";
        case UserDataCategory::careerData: return u"CareerData";
        case UserDataCategory::openData: return u"OpenData";
        case UserDataCategory::profileData: return u"ProfileData";
        case UserDataCategory::results: return u"Results";
        default: return {};
    }
}

std::string getFileExtension(const google::protobuf::Descriptor* type, bool useFullTypeName, bool textForm) {
    return getFileExtension(type->name(), type->full_name(), useFullTypeName, textForm);
}

std::string getFileExtension(const std::string& shortName, const std::string& fullName, bool useFullTypeName,
                             bool textForm) {
    const std::string suffix = textForm ? ".json" : "";
    for (const auto& [type, extension] : kFixedExtensions) {
        if (shortName == type) return extension + suffix;
    }
    std::string extension = "." + replaceAll(toLower(useFullTypeName ? fullName : shortName), ".", "_");
    if (endsWith(extension, "data")) extension.resize(extension.size() - 4);
    return extension + suffix;
}

fs::path buildDataFolderPath(const fs::path& root, UserDataCategory category, const std::vector<fs::path>& subfolders) {
    const std::u16string folderName = getUserDataFolderName(category);
    fs::path folder = folderName.empty() ? root : root / toPath(folderName);
    for (const auto& subfolder : subfolders) {
        requireConfined(subfolder);
        folder /= subfolder;
    }
    return normalizePath(folder);
}

fs::path buildDataFilePath(const fs::path& root, const std::u16string& name, const std::string& extension,
                           UserDataCategory category, const std::vector<fs::path>& subfolders) {
    fs::path fileName = toPath(name);
    requireConfined(fileName);
    fileName += extension;
    return normalizePath(buildDataFolderPath(root, category, subfolders) / fileName);
}

fs::path getCarsContentPath() {
    return fs::path("content") / "cars";
}

std::string getFileBaseName(const fs::path& path, bool keepExtensions) {
    const std::string name = normalizePath(path).filename().string();
    return keepExtensions ? name : name.substr(0, name.find('.'));
}

std::vector<fs::path> mergeFileLists(const UserDataFileLists& lists) {
    std::vector<fs::path> merged;
    merged.reserve(lists.defaultFiles.size() + lists.userFiles.size());
    // std::merge takes from the first range on ties, so defaults come first.
    std::merge(lists.defaultFiles.begin(), lists.defaultFiles.end(), lists.userFiles.begin(), lists.userFiles.end(),
               std::back_inserter(merged));
    return merged;
}

bool isFolderEmptyExceptLog(const fs::path& folder) {
    if (!fs::exists(folder)) return true;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool isFolder = entry.is_directory();
        const bool madeByStartUp =
            isFolder ? (name == "Logs" || name == "crashdumps") : name == "log.txt";
        if (!madeByStartUp) return false;
    }
    return true;
}

}  // namespace qv
