#pragma once
// Where a game mode's settings block comes from: the values written in its specialization,
// the default file the content keeps per game mode, or a template file the specialization
// names.

#include <google/protobuf/message.h>

#include <filesystem>
#include <string>

enum DataSourceType : int;  // LogicScene.pb.h: Custom, Default, Template

namespace qv {

class ResourceManager;
class UserDataStore;

// "system/defaults/<name>" with the name's last dotted part replaced by the block type's
// extension (".penaltyinvestigations", say): "InstantRace.Specialization" gives
// "system/defaults/InstantRace.penaltyinvestigations". A relative content path.
std::filesystem::path defaultSettingsPath(const std::string& name, const std::string& extension);

// Replaces the message with the default file of its type for that name (defaultSettingsPath
// with the type's binary extension), found through the resource manager. A missing file
// logs "File <path> does not exist" on "gameplay", leaves the message as it was and gives
// false. A file that cannot be read or parsed throws ResourceException. Blocks on the load,
// so never call it on a loading worker.
bool loadDefaultMessage(ResourceManager& resources, const std::string& name, google::protobuf::Message& message);

// Default: loadDefaultMessage with defaultName. Template with a file name: that file (UTF-8,
// the type's extension appended) from the user folder, else from the content's "system"
// tree; nothing happens when neither has it. Any other case, Custom included: nothing is
// read and the message keeps the values written in the specialization. Read failures throw
// as the loads do (ResourceException, DataException for a name leaving its folder).
void loadFromDataSource(const UserDataStore& store, ResourceManager& resources, DataSourceType source,
                        const std::string& defaultName, const std::string& templateFile,
                        google::protobuf::Message& message);

}  // namespace qv
