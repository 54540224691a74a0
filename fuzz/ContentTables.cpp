// The start-up load of the content tables. The first byte picks which table file the rest
// of the input becomes; the two tables that must exist are otherwise written empty. The
// load runs in a fresh working folder, as the program runs in its game folder, and the
// tables are emptied before each input.
#include "FuzzTempFolder.h"

#include "qvCommon/ContentDatabase.h"
#include "qvCommon/ContentTableNames.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/UserDataStore.h"
#include "qvCommonMinimal/Exceptions.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path kTyreTextures = "content/cars/common_assets/parts/tyres/tyre_compound_textures.table";
const fs::path kMaterialPresets = "content/cars/common_assets/customization/custom_material_presets.table";

fs::path tableFile(uint8_t selector)
{
    namespace t = qv::contentTable;
    static const std::array<fs::path, 15> folderTables{
        t::brands,   t::cars,         t::carSetups, t::freeroamSpawns, t::guiEvents,
        t::inputActionSorting, t::inputAxisSorting, t::inputFilters, t::mechanicalPresetIds, t::opponents,
        t::postProcessing, t::showrooms, t::tracks, t::trackContainers, t::weatherPresets};
    const size_t pick = selector % (folderTables.size() + 2);
    if (pick == folderTables.size()) return kTyreTextures;
    if (pick == folderTables.size() + 1) return kMaterialPresets;
    return fs::path("system") / (folderTables[pick].string() + ".table");
}

// The working folder for one input; the earlier one comes back after it.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    qv::fuzz::FuzzTempFolder temp;
    const fs::path chosen = tableFile(data[0]);
    for (const fs::path& fixed : {kTyreTextures, kMaterialPresets}) {
        if (fixed != chosen) temp.write(fixed, nullptr, 0);
    }
    temp.write(chosen, data + 1, size - 1);

    WorkingFolder working(temp.path());
    qv::ContentDatabase::resetForTests();
    {
        qv::ResourceManager manager({});
        qv::UserDataStore store(manager, temp / "user");
        try {
            qv::loadSharedDataTables(manager, store);
        } catch (const qv::ResourceException&) {
            // a table or a file a row names that cannot be read or parsed
        }
    }
    qv::ContentDatabase::resetForTests();
    return 0;
}
