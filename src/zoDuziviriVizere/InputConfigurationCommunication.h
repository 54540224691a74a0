#pragma once
// Constants of the control-binding command handler.

#include "qvCommon/NameId.h"

#include <set>
#include <string>

namespace qv {

// Action groups that the control-binding pages never list (editor, developer and d-pad groups).
extern const std::set<NameId> hiddenInputGroups;

// Interns the group name, as the handler does for every action it lists. Case matters.
bool isHiddenInputGroup(const std::string& group);

}  // namespace qv
