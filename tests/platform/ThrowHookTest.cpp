#include "platform/ThrowHook.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace qv::platform {
namespace {

struct Seen {
    std::type_index type;
    void* site;
};
std::vector<Seen> gSeen;

void record(void*, const std::type_info* type, void* site) {
    gSeen.push_back({std::type_index(*type), site});
}

__attribute__((noipa)) void throwHere() {
    throw std::runtime_error("seen");
}

TEST(ThrowHookTest, ObserverSeesProgramAndLibraryThrows) {
    gSeen.clear();
    setThrowObserver(record);
    EXPECT_THROW(throwHere(), std::runtime_error);
    EXPECT_THROW((void)std::stoi("not a number"), std::invalid_argument);  // thrown inside libstdc++
    setThrowObserver(nullptr);
    EXPECT_THROW(throwHere(), std::runtime_error);  // no longer observed

    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].type, std::type_index(typeid(std::runtime_error)));
    EXPECT_EQ(gSeen[1].type, std::type_index(typeid(std::invalid_argument)));
    EXPECT_NE(gSeen[0].site, nullptr);
    EXPECT_NE(gSeen[0].site, gSeen[1].site);
    EXPECT_NE(lastThrowSite(), nullptr);
}

}  // namespace
}  // namespace qv::platform
