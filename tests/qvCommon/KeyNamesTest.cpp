#include "qvCommon/StringUtils.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(KeyName, FixedNamesThenTheLayoutByLowByte) {
    struct Case {
        int code;
        std::string name;
    } cases[] = {
        {1, "Left M.Button"},     {6, "X2 M.Button"},   {33, "Pg Up"},      {37, "Arrow Left"},
        {46, "Del"},              {111, "Num /"},       {144, "Num Lock"},  {165, "R Alt"},
        {99999, "M.Wheel Down"},  {100001, "M.Wheel Up"},
        {65, "A"},                // from the layout
        {0x100 + 65, "A"},        // only the low byte reaches the layout
        {0x100 + 37, "Left"},     // the fixed table needs the exact code
        {0x70, "F1"},
        {0, ""},                  // no key
        {-1, ""},                 // low byte 0xFF: no key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(keyName(c.code), c.name);
    }
}

}  // namespace
}  // namespace qv
