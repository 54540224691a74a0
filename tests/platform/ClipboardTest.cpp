#include "platform/Clipboard.h"

#include <gtest/gtest.h>

namespace qv::platform {
namespace {

TEST(ClipboardTest, OneHolderAtATimeAndNoAccessWithoutHolding) {
    ASSERT_TRUE(openClipboard());
    EXPECT_FALSE(openClipboard());  // held, even by ourselves
    ASSERT_TRUE(emptyClipboard());
    ASSERT_TRUE(setClipboardUnicodeText(u"held"));
    closeClipboard();

    EXPECT_FALSE(getClipboardUnicodeText().has_value());
    EXPECT_FALSE(setClipboardAnsiText("x"));
    EXPECT_FALSE(emptyClipboard());

    ASSERT_TRUE(openClipboard());
    EXPECT_EQ(getClipboardUnicodeText(), u"held");
    EXPECT_FALSE(getClipboardAnsiText().has_value());
    closeClipboard();
}

TEST(ClipboardTest, SystemCodePageBytesAreTheirOwnCodePoints) {
    EXPECT_EQ(systemCodePageToUtf16("Caf\xe9 \xff"), u"Caf\u00e9 \u00ff");
}

}  // namespace
}  // namespace qv::platform
