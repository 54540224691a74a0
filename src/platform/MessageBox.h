#pragma once
// Start-up failures the user must see before any log exists. There are no message boxes
// here: the text goes to standard error with its caption, through a hook tests can replace.

#include <functional>
#include <string>

namespace qv::platform {

using MessageBoxHook = std::function<void(const std::string& caption, const std::string& text)>;

// Shows the text with the caption "Error!".
void showErrorMessage(const std::string& text);

// Replaces the output; an empty hook restores standard error.
void setMessageBoxHook(MessageBoxHook hook);

}  // namespace qv::platform
