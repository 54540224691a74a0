#pragma once
// Plain text on the clipboard: UTF-8 on the program side, UTF-16 on the clipboard.

#include <string>

namespace qv {

// Opens the clipboard, trying up to ten times 10 ms apart while someone else holds it.
bool openClipboardWithRetry();

// The clipboard's text as UTF-8; empty when it is busy or holds no text.
std::string getClipboardText();

// Replaces the clipboard's contents by text; nothing changes when it stays busy.
void setClipboardText(const std::string& text);

// Invalid sequences become U+FFFD rather than being dropped or ending the text.
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace qv
