// The start-up load of the content tables. The first byte picks which table file the rest
// of the input becomes; the two tables that must exist are otherwise written empty. The
// load runs in one game folder, its files laid anew for each input, as the program runs in
// its game folder; the tables are emptied before and after each input.
#include "FuzzTempFolder.h"
#include "support/FileTestSupport.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // One game folder and one manager for the process, as in the program (making a manager
    // sets up its whole job queue); the folder's files are laid anew for each input.
    static const qv::fuzz::FuzzTempFolder game;
    static qv::ResourceManager& manager = []() -> qv::ResourceManager& {
        qv::test::ScopedWorkingFolder starting(game.path());  // the manager's first loose root
        static qv::ResourceManager made({});
        return made;
    }();
    static qv::UserDataStore store(manager, game / "user");

    qv::test::ScopedWorkingFolder working(game.path());
    for (const fs::path& folder : {fs::path("system"), fs::path("content")}) fs::remove_all(game / folder);
    const fs::path chosen = tableFile(data[0]);
    for (const fs::path& fixed : {kTyreTextures, kMaterialPresets}) {
        if (fixed != chosen) game.write(fixed, nullptr, 0);
    }
    game.write(chosen, data + 1, size - 1);

    qv::ContentDatabase::resetForTests();
    try {
        qv::loadSharedDataTables(manager, store);
    } catch (const qv::ResourceException&) {
        // a table or a file a row names that cannot be read or parsed
    }
    qv::ContentDatabase::resetForTests();
    return 0;
}
