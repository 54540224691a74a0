#include "qvCommon/SettingsDefaults.h"

#include "qvCommon/ResourceManager.h"
#include "qvCommon/UserDataPaths.h"
#include "qvCommon/UserDataStore.h"
#include "qvCommonMinimal/Log.h"

#include "LogicScene.pb.h"

namespace qv {

std::filesystem::path defaultSettingsPath(const std::string& name, const std::string& extension) {
    std::filesystem::path path = std::filesystem::path("system") / "defaults" / name;
    path.replace_extension(extension);
    return path;
}

bool loadDefaultMessage(ResourceManager& resources, const std::string& name, google::protobuf::Message& message) {
    const google::protobuf::Descriptor* type = message.GetDescriptor();
    const std::filesystem::path path = defaultSettingsPath(name, getFileExtension(type, false, false));
    if (!resources.exists(path)) {
        getCategoryLogger(LogCategory::gameplay)->error("File {} does not exist", path.string());
        return false;
    }
    // Synchronous until the typed asynchronous loaders exist; the caller blocks either way.
    const auto loaded = resources.loadMessage(path, type);
    message.CopyFrom(*loaded);
    return true;
}

void loadFromDataSource(const UserDataStore& store, ResourceManager& resources, DataSourceType source,
                        const std::string& defaultName, const std::string& templateFile,
                        google::protobuf::Message& message) {
    switch (source) {
        case Default:
            loadDefaultMessage(resources, defaultName, message);
            return;
        case Template:
            if (!templateFile.empty()) {
                store.loadMessage(std::filesystem::path(templateFile).u16string(), message, UserDataCategory::none);
            }
            return;
        default:  // Custom, and values from a newer schema: the inline block stands
            return;
    }
}

}  // namespace qv
