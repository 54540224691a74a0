#include "qvCommon/InputActionNames.h"

#include "qvCommon/StringUtils.h"
#include "qvCommonMinimal/Exceptions.h"

#include <fmt/format.h>
#include <google/protobuf/descriptor.h>

#include <charconv>
#include <vector>

namespace qv {
namespace {

// "InputAction_Dev" also covers every "InputAction_Dev..." name: the test is a plain prefix.
constexpr const char* kDeveloperPrefixes[] = {
    "InputAction_Editor", "InputAction_Terrain", "InputAction_Weather", "InputAction_CarDev",
    "InputAction_AIDev",  "InputAction_DPad",    "InputAction_Dev",
};

}  // namespace

bool isDeveloperActionName(const std::string& name) {
    for (const char* prefix : kDeveloperPrefixes) {
        if (startsWith(name, prefix)) return true;
    }
    return false;
}

std::optional<int32_t> subActionCountFromName(const std::string& name) {
    const std::vector<std::string> segments = splitString(name, "_");
    for (size_t i = 1; i < segments.size(); ++i) {
        if (segments[i] != "X") continue;
        if (i + 1 == segments.size()) {
            throw DataException(fmt::format("Input action {} has no sub-action count after X", name));
        }
        const std::string& digits = segments[i + 1];
        int32_t count = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (error != std::errc() || end != digits.data() + digits.size()) {
            throw DataException(fmt::format("Input action {} has an unreadable sub-action count {}", name, digits));
        }
        return count;
    }
    return std::nullopt;
}

InputActionNames::InputActionNames() : InputActionNames(*InputAction_descriptor()) {}

InputActionNames::InputActionNames(const google::protobuf::EnumDescriptor& actions) {
    for (int i = 0; i < actions.value_count(); ++i) {
        const google::protobuf::EnumValueDescriptor& value = *actions.value(i);
        if (isDeveloperActionName(value.name())) developerActions_.insert(value.number());
        if (const auto count = subActionCountFromName(value.name())) subActionCounts_[value.number()] = *count;
    }
}

int32_t InputActionNames::subActionCount(int32_t action) const {
    const auto found = subActionCounts_.find(action);
    return found == subActionCounts_.end() ? -1 : found->second;
}

}  // namespace qv
