#include "zoDuziviriVizere/InputConfigurationCommunication.h"

namespace qv {

const std::set<NameId> hiddenInputGroups{"Editor", "Terrain", "Reload", "Weather", "CarDev", "Dev", "DPad", "AIDev"};

bool isHiddenInputGroup(const std::string& group) { return hiddenInputGroups.count(NameId::fromString(group)) != 0; }

}  // namespace qv
