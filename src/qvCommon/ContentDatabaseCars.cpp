// The car and brand tables: the table files, completed by the car folders of the content
// and of the user's mods folder that hold car description files.

#include "qvCommon/CommonUtils.h"
#include "qvCommon/ContentDatabaseTables.h"
#include "qvCommon/ContentTableNames.h"
#include "qvCommon/FolderListing.h"
#include "qvCommon/PathForms.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/StringUtils.h"
#include "qvCommon/UserDataPaths.h"
#include "qvCommon/UserDataStore.h"
#include "qvCommonMinimal/FileSystem.h"

#include "Scene.pb.h"

namespace fs = std::filesystem;

namespace qv::ContentDatabase {

using detail::linesOf;
using detail::putRow;
using detail::tables;

namespace {

fs::path modsCarsFolder(const UserDataStore& store) {
    return store.getModsPath() / getCarsContentPath();
}

std::vector<fs::path> listCarFolders(ResourceManager& resources, const UserDataStore& store, bool fromMods) {
    if (fromMods) return listSubdirectories(modsCarsFolder(store));
    return resources.listSubdirectories(getCarsContentPath());
}

std::vector<fs::path> listDescriptionFiles(ResourceManager& resources, const fs::path& folder, bool fromMods) {
    const std::string extension = getFileExtension(ModdedCarContentData::descriptor(), true, false);
    if (fromMods) return listDirectoryFiles(folder, {extension});
    return resources.listFiles(folder, std::vector<std::string>{extension});
}

// The folder's last component, trimmed: folders may carry blanks that the car's name must not.
std::string carFolderName(const fs::path& folder) {
    std::string text = folder.string();
    while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    const size_t separator = text.find_last_of("/\\");
    return trim(separator == std::string::npos ? text : text.substr(separator + 1));
}

// Every file is read again: a mod may have changed since the message was cached.
std::shared_ptr<ModdedCarContentData> loadDescription(ResourceManager& resources, const fs::path& file) {
    return resources.loadMessageAsync<ModdedCarContentData>(file, true).get();
}

// Paths stay relative to the content roots also for mods: the mods folder is a loose root.
CarContentData makeFolderCar(const std::string& name, const ModdedCarContentData& description) {
    const std::string folderPath = normalizePathText(getCarsContentPath().string()) + "\\" + name;
    CarContentData car;
    car.set_name(name);
    car.set_folder_path(folderPath);
    car.set_file_path(folderPath + "\\" + name + getFileExtension(ActorData::descriptor(), false, false));
    car.set_car_data(folderPath + "\\data\\CarData.car");
    car.set_brand(description.brand());
    car.set_display_name(description.display_name());
    car.set_year(description.year());
    car.set_is_track_restricted(description.is_track_restricted());
    car.set_is_ai_drivable(description.is_ai_drivable());
    car.set_property_1(static_cast<CarContentData::Property1>(description.property_1()));
    car.set_property_2(static_cast<CarContentData::Property2>(description.property_2()));
    car.set_property_3(static_cast<CarContentData::Property3>(description.property_3()));
    car.mutable_sub_categories()->MergeFrom(description.sub_categories());
    car.set_lod(true);
    car.set_is_release(true);
    car.set_suitable_no_backend(true);
    car.set_is_mod(true);
    return car;
}

}  // namespace

void loadCarTable(ResourceManager& resources, UserDataStore& store) {
    checkNotLoaded();
    auto& table = tables().cars;
    table.clear();
    if (isEditorModderMode()) {
        if (pathExists(modsCarsFolder(store))) scanCarFolders(resources, store, true);
        return;
    }
    const TableData file = detail::readFolderTable(store, contentTable::cars);
    for (const auto& line : linesOf(file)) {
        putRow(table, toLower(line.car_content().name()), line.car_content());
    }
    scanCarFolders(resources, store, false);
    scanCarFolders(resources, store, true);
}

void loadBrandTable(ResourceManager& resources, UserDataStore& store) {
    auto& table = tables().brands;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::brands);
    for (const auto& line : linesOf(file)) {
        putRow(table, toLower(line.brand_data().brand()), line.brand_data());
    }
    scanBrandFolders(resources, store, false);
    scanBrandFolders(resources, store, true);
}

void scanCarFolders(ResourceManager& resources, UserDataStore& store, bool fromMods) {
    auto& table = tables().cars;
    for (const auto& folder : listCarFolders(resources, store, fromMods)) {
        const std::string name = carFolderName(folder);
        const std::string key = toLower(name);
        // The table file's rows, and folders met earlier, win.
        if (table.count(key) != 0) continue;
        for (const auto& file : listDescriptionFiles(resources, folder, fromMods)) {
            const auto description = loadDescription(resources, file);
            if (!description) continue;
            putRow(table, key, makeFolderCar(name, *description));
        }
    }
}

void scanBrandFolders(ResourceManager& resources, UserDataStore& store, bool fromMods) {
    if (fromMods && !pathExists(modsCarsFolder(store))) return;
    auto& table = tables().brands;
    for (const auto& folder : listCarFolders(resources, store, fromMods)) {
        if (table.count(toLower(carFolderName(folder))) != 0) continue;
        for (const auto& file : listDescriptionFiles(resources, folder, fromMods)) {
            const auto description = loadDescription(resources, file);
            if (!description) continue;
            BrandData brand;
            brand.set_brand(description->brand());
            // Joined as text, so that no brand can stand in for the whole path.
            brand.set_logo_path(normalizePathText(folder.string() + "\\uiresources/branding/oem\\" +
                                                  description->brand() + ".texture"));
            // Under the brand as written: the files' spelling is the key.
            putRow(table, description->brand(), brand);
        }
    }
}

}  // namespace qv::ContentDatabase
