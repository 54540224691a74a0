#include "qvCommon/CarsPreload.h"

#include "qvCommon/ResourceContext.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/UserDataPaths.h"
#include "qvCommonMinimal/FileSystem.h"

#include <gflags/gflags.h>

#include <algorithm>
#include <chrono>
#include <tuple>

DECLARE_bool(skip_cars_preload);
DECLARE_bool(sync_cars_preload);

namespace fs = std::filesystem;
using google::protobuf::Descriptor;
using google::protobuf::Message;

namespace qv {
namespace {

MessageList& keptMessages() {
    static MessageList messages;
    return messages;
}

std::string binaryExtension(const Descriptor* type) { return getFileExtension(type, false, false); }

struct FileEntry {
    const Descriptor* type;
    fs::path path;

    // By type name rather than address, so batches always launch in the same order.
    auto key() const { return std::tie(type->full_name(), path); }
    bool operator<(const FileEntry& other) const { return key() < other.key(); }
    bool operator==(const FileEntry& other) const { return type == other.type && path == other.path; }
};

}  // namespace

CarsPreload::CarsPreload(std::vector<const Descriptor*> types) : types_(std::move(types)) {}

void CarsPreload::start(ResourceManager& resources, const fs::path& folder) {
    if (FLAGS_skip_cars_preload) return;

    // ".json" files are the text twins of the data files, never preloaded.
    std::vector<std::string> extensions;
    for (const Descriptor* type : types_) {
        std::string extension = binaryExtension(type);
        if (extension != ".json") extensions.push_back(std::move(extension));
    }
    // The client names the folder as content text ("content\\cars").
    std::vector<fs::path> files;
    collectFiles(files, resources, normalizePath(folder), extensions);

    // The first type of the list with exactly the file's extension takes it, so a type
    // listed twice never loads a file twice.
    std::vector<FileEntry> entries;
    for (const fs::path& file : files) {
        const fs::path extension = file.filename().extension();
        for (const Descriptor* type : types_) {
            if (fs::path(binaryExtension(type)) == extension) {
                entries.push_back({type, file});
                break;
            }
        }
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());

    const auto launch = [&](const Descriptor* type, const std::vector<fs::path>& paths) {
        if (FLAGS_sync_cars_preload) {
            // Each message is dropped at once: this mode only surfaces broken files.
            for (const fs::path& path : paths) resources.loadMessage(path, type);
            return;
        }
        pending_.push_back(Batch{resources.submitJob<MessageList>([paths, type](ResourceContext& context) {
                                     return loadMessagesJob(context, paths, type);
                                 }),
                                 false});
    };
    std::vector<fs::path> batch;
    const Descriptor* current = nullptr;
    for (const FileEntry& entry : entries) {
        if (entry.type != current) {
            if (!batch.empty()) launch(current, batch);
            batch.clear();
            current = entry.type;
        }
        batch.push_back(entry.path);
    }
    if (!batch.empty()) launch(current, batch);
}

bool CarsPreload::poll() {
    for (Batch& batch : pending_) {
        if (batch.collected) continue;
        if (batch.messages.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        // Marked first: a failing batch is reported once and the next poll moves on.
        batch.collected = true;
        MessageList messages = batch.messages.get();
        MessageList& kept = keptMessages();
        kept.insert(kept.end(), messages.begin(), messages.end());
    }
    return true;
}

MessageList loadMessagesJob(ResourceContext& context, const std::vector<fs::path>& paths, const Descriptor* type) {
    return context.loadMessages(paths, type);
}

const MessageList& CarsPreload::preloadedMessages() { return keptMessages(); }

std::vector<const Descriptor*> carContentPreloadTypes() {
    static const char* const kNames[] = {
        "CarData",           "ActorData",           "CarActorData",           "MechanicalCarPresetData",
        "VisualCarPresetData", "EngineData",        "TurboData",              "DrivetrainData",
        "GearBoxData",       "ClutchData",          "WingData",               "ElectronicsData",
        "BrakesData",        "BrakeDiscData",       "CoiloverData",           "SuspensionGeometryData",
        "CompatiblePartData", "CarPartData",        "DamagePartData",         "CompatibleRimData",
        "OemMultilayerColorData", "OemSinglelayerColorData", "CompatibleTyresData", "TuningPart",
        "TyresCompoundData", "Surface3dData",       "CarSetupData",           "CurveDataEx",
        "DamperCurvesList",  "CarDesignData",       "DesignData",             "CarSetupDataLimits",
        "CarKitData",        "TurboData",           "CarAnalogicSystemData",  "CarExhaustBackFireData",
        "CarLedSystemData",  "CarLightingSystemData", "CarDisplaySystemData",
    };
    std::vector<const Descriptor*> types;
    for (const char* name : kNames) {
        if (const Descriptor* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(name)) {
            types.push_back(type);
        }
    }
    return types;
}

void collectFiles(std::vector<fs::path>& files, const ResourceManager& resources, const fs::path& folder,
                  const std::vector<std::string>& extensions) {
    const std::vector<fs::path> own = resources.listFiles(folder, std::optional<std::vector<std::string>>(extensions));
    files.insert(files.end(), own.begin(), own.end());
    for (const fs::path& subfolder : resources.listSubdirectories(folder)) {
        collectFiles(files, resources, subfolder, extensions);
    }
}

}  // namespace qv
