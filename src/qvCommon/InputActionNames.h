#pragma once
// Facts the input layer reads from the names of the InputAction values: which actions are
// developer actions (their bindings are dropped from the configurations the input manager
// takes over) and how many sub-actions an action has ("..._Cycle_X_2" has 2).

#include "InputEnum.pb.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace google::protobuf {
class EnumDescriptor;
}

namespace qv {

// True when the name begins with one of the developer areas' prefixes.
bool isDeveloperActionName(const std::string& name);

// The number after the first "X" segment of the name split at underscores (the first segment
// never counts); nothing when the name has no such segment. Throws DataException when the
// segment after "X" is missing, not a decimal number or outside the 32-bit range.
std::optional<int32_t> subActionCountFromName(const std::string& name);

class InputActionNames {
public:
    // Walks the values of InputAction. Throws DataException as subActionCountFromName.
    InputActionNames();
    explicit InputActionNames(const google::protobuf::EnumDescriptor& actions);

    bool isDeveloperAction(int32_t action) const { return developerActions_.count(action) != 0; }
    // -1 when the action has no count.
    int32_t subActionCount(int32_t action) const;

    const std::set<int32_t>& developerActions() const { return developerActions_; }
    const std::map<int32_t, int32_t>& subActionCounts() const { return subActionCounts_; }

private:
    std::set<int32_t> developerActions_;
    std::map<int32_t, int32_t> subActionCounts_;  // by action number
};

}  // namespace qv
