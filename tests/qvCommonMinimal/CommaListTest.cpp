#include "qvCommonMinimal/CommaList.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(CommaListTest, SplitsAtCommasDroppingEmptyPiecesOnly) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {}},
        {",,,", {}},  // nothing but separators
        {"physics", {"physics"}},
        {",,rendering,", {"rendering"}},                       // empty pieces around a name
        {"physics,ai,physics", {"physics", "ai", "physics"}},  // order and repeats kept
        {" input, ai ", {" input", " ai "}},                   // blanks are part of the name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitCommaList(c.text), c.pieces);
    }
}

}  // namespace
}  // namespace qv
