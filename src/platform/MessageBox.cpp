#include "platform/MessageBox.h"

#include <cstdio>

namespace qv::platform {
namespace {

MessageBoxHook& hook() {
    static MessageBoxHook h;
    return h;
}

}  // namespace

void showErrorMessage(const std::string& text) {
    if (hook()) {
        hook()("Error!", text);
        return;
    }
    std::fprintf(stderr, "Error!\n%s\n", text.c_str());
    std::fflush(stderr);
}

void setMessageBoxHook(MessageBoxHook hook_) {
    hook() = std::move(hook_);
}

}  // namespace qv::platform
