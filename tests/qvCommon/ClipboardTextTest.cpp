#include "qvCommon/ClipboardText.h"

#include "platform/Clipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// Puts contents on the clipboard as another program would.
void placeOnClipboard(const std::u16string* unicode, const std::string* ansi) {
    ASSERT_TRUE(platform::openClipboard());
    platform::emptyClipboard();
    if (unicode) platform::setClipboardUnicodeText(*unicode);
    if (ansi) platform::setClipboardAnsiText(*ansi);
    platform::closeClipboard();
}

TEST(ClipboardTextTest, TextRoundTripsThroughTheClipboardAsUtf16) {
    const std::string text = "Grip \xc3\xa9lev\xc3\xa9 \xf0\x9f\x8f\x81";  // accents and an astral flag
    setClipboardText(text);
    EXPECT_EQ(getClipboardText(), text);

    ASSERT_TRUE(platform::openClipboard());
    EXPECT_EQ(platform::getClipboardUnicodeText(), u"Grip \u00e9lev\u00e9 \U0001F3C1");
    platform::closeClipboard();

    // An empty text still replaces what was there, as an empty Unicode text.
    setClipboardText("");
    ASSERT_TRUE(platform::openClipboard());
    EXPECT_EQ(platform::getClipboardUnicodeText(), u"");
    platform::closeClipboard();
}

TEST(ClipboardTextTest, ReadsUnicodeFirstThenCodePageText) {
    const std::u16string unicode = u"wide";
    const std::string ansi = "Caf\xe9";
    placeOnClipboard(&unicode, &ansi);
    EXPECT_EQ(getClipboardText(), "wide");

    placeOnClipboard(nullptr, &ansi);
    EXPECT_EQ(getClipboardText(), "Caf\xc3\xa9");

    placeOnClipboard(nullptr, nullptr);
    EXPECT_EQ(getClipboardText(), "");
}

TEST(ClipboardTextTest, BusyClipboardGivesUpAfterTenAttempts) {
    setClipboardText("before");
    ASSERT_TRUE(platform::openClipboard());  // held by someone else

    int before = platform::clipboardOpenAttempts();
    EXPECT_EQ(getClipboardText(), "");
    EXPECT_EQ(platform::clipboardOpenAttempts() - before, 10);

    before = platform::clipboardOpenAttempts();
    setClipboardText("after");
    EXPECT_EQ(platform::clipboardOpenAttempts() - before, 10);
    EXPECT_EQ(platform::getClipboardUnicodeText(), u"before");  // unchanged
    platform::closeClipboard();

    EXPECT_EQ(getClipboardText(), "before");
}

TEST(ClipboardTextTest, ConversionsReplaceWhatIsNotText) {
    const struct {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"empty", "", u""},
        {"ascii", "lap 3", u"lap 3"},
        {"two, three and four byte forms", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8f\x81", u"\u00e9\u20ac\U0001F3C1"},
        {"stray continuation byte", "a\x80" "b", u"a\uFFFDb"},
        {"truncated sequence at the end", "a\xe2\x82", u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xc0\xaf", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    }
    // Valid text survives the way back; an unpaired surrogate becomes the replacement.
    EXPECT_EQ(utf16ToUtf8(u"\u00e9\u20ac\U0001F3C1"), "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8f\x81");
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xef\xbf\xbd" "b");
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xDC00)}), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace qv
