#pragma once
// An in-process clipboard with the two text formats of the desktop one and its open lock:
// only one holder at a time, and every read or write happens while holding it.

#include <optional>
#include <string>

namespace qv::platform {

// Takes the clipboard; false while anyone (this process included) holds it.
bool openClipboard();
// Releases the clipboard; harmless when it is not held.
void closeClipboard();
// How many times openClipboard has been called, to observe retry rules.
int clipboardOpenAttempts();

// The following need the clipboard held; without it they fail or return nothing.
bool emptyClipboard();
std::optional<std::u16string> getClipboardUnicodeText();
// Text in the system code page, which is Latin-1 here: each byte is its own code point.
std::optional<std::string> getClipboardAnsiText();
bool setClipboardUnicodeText(std::u16string text);
bool setClipboardAnsiText(std::string text);

// Converts system code page text to UTF-16.
std::u16string systemCodePageToUtf16(const std::string& text);

}  // namespace qv::platform
