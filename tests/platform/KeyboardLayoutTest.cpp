#include "platform/KeyboardLayout.h"

#include <gtest/gtest.h>

namespace qv::platform {
namespace {

TEST(KeyboardLayout, NamesOfStandardVirtualKeys) {
    struct Case {
        uint8_t code;
        std::string name;
    } cases[] = {
        {'A', "A"},          {'Z', "Z"},          {'0', "0"},          {'9', "9"},
        {0x60, "Num 0"},     {0x69, "Num 9"},     {0x6A, "Num *"},     {0x70, "F1"},
        {0x7B, "F12"},       {0x87, "F24"},       {0x20, "Space"},     {0x0D, "Enter"},
        {0x1B, "Esc"},       {0x09, "Tab"},       {0x08, "Backspace"}, {0x10, "Shift"},
        {0x11, "Ctrl"},      {0x12, "Alt"},       {0xBA, ";"},         {0xDC, "\\"},
        {0x61, "Num 1"},     // the code of 'a' is a keypad key, not a letter
        {0x00, ""},          {0x07, ""},          {0x88, ""},          {0xFF, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(virtualKeyName(c.code), c.name);
    }
}

}  // namespace
}  // namespace qv::platform
