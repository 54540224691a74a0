// Every flag the program registers, checked against the tables of the flags each module
// owns: nothing missing, nothing extra, each with its type, default, defining module,
// category and help text.
#include "qvCommonMinimal/FlagCategory.h"
#include "support/FlagSpec.h"

#if __has_include("flags/ClientFlags.h")
#include "flags/ClientFlags.h"
#define QV_HAVE_CLIENT_FLAGS 1
#endif
#if __has_include("flags/CommonFlags.h")
#include "flags/CommonFlags.h"
#define QV_HAVE_COMMON_FLAGS 1
#endif
#if __has_include("flags/TrafficFlags.h")
#include "flags/TrafficFlags.h"
#define QV_HAVE_TRAFFIC_FLAGS 1
#endif
#if __has_include("flags/EngineFlags.h")
#include "flags/EngineFlags.h"
#define QV_HAVE_ENGINE_FLAGS 1
#endif

#include <gflags/gflags.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using qv::test::FlagSpec;

// The flag library's own flags.
const std::set<std::string> kLibraryFlags{"flagfile",  "fromenv",   "tryfromenv",  "undefok",
                                          "help",      "helpfull",  "helpmatch",   "helpon",
                                          "helppackage", "helpshort", "helpxml",   "version",
                                          "tab_completion_columns", "tab_completion_word"};

std::map<std::string, FlagSpec> allSpecs() {
    std::map<std::string, FlagSpec> specs;
    std::vector<const std::vector<FlagSpec>*> tables;
#ifdef QV_HAVE_CLIENT_FLAGS
    tables.push_back(&kClientFlags);
#endif
#ifdef QV_HAVE_COMMON_FLAGS
    tables.push_back(&kCommonFlags);
#endif
#ifdef QV_HAVE_TRAFFIC_FLAGS
    tables.push_back(&kTrafficFlags);
#endif
#ifdef QV_HAVE_ENGINE_FLAGS
    tables.push_back(&kEngineFlags);
#endif
    for (const auto* table : tables) {
        for (const auto& spec : *table) {
            EXPECT_TRUE(specs.emplace(spec.name, spec).second) << spec.name << " is in two tables";
        }
    }
    return specs;
}

TEST(FlagTable, EveryRegisteredFlagIsKnownAndMatchesItsRow) {
    auto specs = allSpecs();
    std::vector<gflags::CommandLineFlagInfo> flags;
    gflags::GetAllFlags(&flags);
    std::set<std::string> registered;
    const auto& categories = qv::getFlagCategoryMap();
    for (const auto& info : flags) {
        if (kLibraryFlags.count(info.name)) continue;
        registered.insert(info.name);
        SCOPED_TRACE(info.name);
        auto it = specs.find(info.name);
        if (it == specs.end()) {
            ADD_FAILURE() << "registered but in no table (defined in " << info.filename << ")";
            continue;
        }
        const FlagSpec& spec = it->second;
        EXPECT_EQ(info.type, spec.type);
        EXPECT_EQ(info.default_value, spec.defaultValue);
        EXPECT_EQ(info.filename, spec.file);
        EXPECT_EQ(info.description, spec.help);
        auto category = categories.find(info.name);
        if (spec.category) {
            ASSERT_NE(category, categories.end()) << "no category registered";
            EXPECT_EQ(category->second, spec.category);
        } else {
            EXPECT_EQ(category, categories.end()) << "unexpected category " << category->second;
        }
    }
    for (const auto& [name, spec] : specs) EXPECT_TRUE(registered.count(name)) << name << " is not registered";
}

TEST(FlagTable, TheLibraryCanListEveryFlag) {
    std::vector<gflags::CommandLineFlagInfo> flags;
    gflags::GetAllFlags(&flags);
    std::string listing;
    for (const auto& info : flags) listing += gflags::DescribeOneFlag(info);
    for (const auto& [name, spec] : allSpecs()) {
        EXPECT_NE(listing.find("-" + name + " ("), std::string::npos) << name;
    }
    if (std::getenv("QV_PRINT_FLAGS")) std::fputs(listing.c_str(), stdout);
}

}  // namespace
