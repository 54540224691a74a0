#include "platform/Clipboard.h"

#include <atomic>
#include <mutex>

namespace qv::platform {
namespace {

struct ClipboardState {
    std::mutex mutex;  // guards the contents; the open flag is the holder's lock
    std::atomic<bool> open{false};
    std::atomic<int> attempts{0};
    std::optional<std::u16string> unicodeText;
    std::optional<std::string> ansiText;
};

ClipboardState& state() {
    static ClipboardState instance;
    return instance;
}

}  // namespace

bool openClipboard() {
    auto& s = state();
    s.attempts.fetch_add(1, std::memory_order_relaxed);
    bool expected = false;
    return s.open.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
}

void closeClipboard() { state().open.store(false, std::memory_order_release); }

int clipboardOpenAttempts() { return state().attempts.load(std::memory_order_relaxed); }

bool emptyClipboard() {
    auto& s = state();
    if (!s.open.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(s.mutex);
    s.unicodeText.reset();
    s.ansiText.reset();
    return true;
}

std::optional<std::u16string> getClipboardUnicodeText() {
    auto& s = state();
    if (!s.open.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(s.mutex);
    return s.unicodeText;
}

std::optional<std::string> getClipboardAnsiText() {
    auto& s = state();
    if (!s.open.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(s.mutex);
    return s.ansiText;
}

bool setClipboardUnicodeText(std::u16string text) {
    auto& s = state();
    if (!s.open.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(s.mutex);
    s.unicodeText = std::move(text);
    return true;
}

bool setClipboardAnsiText(std::string text) {
    auto& s = state();
    if (!s.open.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(s.mutex);
    s.ansiText = std::move(text);
    return true;
}

std::u16string systemCodePageToUtf16(const std::string& text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return wide;
}

}  // namespace qv::platform
