#pragma once
// Names under which the input manager keeps its configuration in the user data store.

#include <string_view>

namespace qv {

inline constexpr std::u16string_view kInputDevicesName = u"input_devices";
inline constexpr std::u16string_view kInputSettingsName = u"input_settings";
inline constexpr std::u16string_view kInputKeyboardName = u"input_keyboard";
// The keyboard configuration's earlier name: read when "input_keyboard" cannot be, and
// then saved again under the current name.
inline constexpr std::u16string_view kLegacyInputKeyboardName = u"editor_keyboard";

}  // namespace qv
