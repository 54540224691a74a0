#include "zoDuziviriVizere/SettingsCommunication.h"

namespace qv {

const std::string kReplaySettingsRecordName = "local";

}  // namespace qv
