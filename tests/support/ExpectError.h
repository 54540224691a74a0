#pragma once
// The text of the exception an action throws, for tests that check error messages.

#include <functional>
#include <string>

namespace qv::test {

template <typename Exception>
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

}  // namespace qv::test
