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

std::map<std::string, FlagSpec> allRows() {
    std::map<std::string, FlagSpec> rows;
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
        for (const auto& row : *table) {
            EXPECT_TRUE(rows.emplace(row.name, row).second) << row.name << " is in two tables";
        }
    }
    return rows;
}

TEST(FlagTable, EveryRegisteredFlagIsKnownAndMatchesItsRow) {
    auto rows = allRows();
    std::vector<gflags::CommandLineFlagInfo> flags;
    gflags::GetAllFlags(&flags);
    std::set<std::string> registered;
    const auto& categories = qv::getFlagCategoryMap();
    for (const auto& info : flags) {
        if (kLibraryFlags.count(info.name)) continue;
        registered.insert(info.name);
        SCOPED_TRACE(info.name);
        auto it = rows.find(info.name);
        if (it == rows.end()) {
            ADD_FAILURE() << "registered but in no table (defined in " << info.filename << ")";
            continue;
        }
        const FlagSpec& row = it->second;
        EXPECT_EQ(info.type, row.type);
        EXPECT_EQ(info.default_value, row.defaultValue);
        EXPECT_EQ(info.filename, row.file);
        EXPECT_EQ(info.description, row.help);
        auto category = categories.find(info.name);
        if (row.category) {
            ASSERT_NE(category, categories.end()) << "no category registered";
            EXPECT_EQ(category->second, row.category);
        } else {
            EXPECT_EQ(category, categories.end()) << "unexpected category " << category->second;
        }
    }
    for (const auto& [name, row] : rows) EXPECT_TRUE(registered.count(name)) << name << " is not registered";
}

TEST(FlagTable, TheLibraryCanListEveryFlag) {
    std::vector<gflags::CommandLineFlagInfo> flags;
    gflags::GetAllFlags(&flags);
    std::string listing;
    for (const auto& info : flags) listing += gflags::DescribeOneFlag(info);
    for (const auto& [name, row] : allRows()) {
        EXPECT_NE(listing.find("-" + name + " ("), std::string::npos) << name;
    }
    if (std::getenv("QV_PRINT_FLAGS")) std::fputs(listing.c_str(), stdout);
}

}  // namespace
