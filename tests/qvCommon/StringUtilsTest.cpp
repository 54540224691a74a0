#include "qvCommon/StringUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cwchar>

namespace qv {
namespace {

using Strings = std::vector<std::string>;

TEST(StringFormat, FormatsAndReportsFormatterErrors) {
    EXPECT_EQ(stringFormat("%s=%03d", "lap", 7), "lap=007");
    EXPECT_EQ(stringFormat("%s", std::string(5000, 'x').c_str()).size(), 5000u);
    // A lone surrogate cannot be converted in the C locale, so the formatter fails.
    EXPECT_THROW(
        {
            try {
                stringFormat("%lc", static_cast<wint_t>(0xD800));
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Error during formatting.");
                throw;
            }
        },
        std::runtime_error);
}

TEST(SplitString, DropsEmptyPiecesAndStopsAtZeroByte) {
    struct Case {
        std::string text;
        std::string delimiters;
        Strings pieces;
    } cases[] = {
        {",a,,b,", ",", {"a", "b"}},        // leading, repeated and trailing delimiters
        {"a, b", ", ", {"a", "b"}},         // any delimiter character splits
        {"", ",", {}},                      // nothing in, nothing out
        {",,,", ",", {}},                   // only delimiters
        {"abc", "", {"abc"}},               // no delimiters
        {std::string("a,b\0,c", 6), ",", {"a", "b"}},  // read like a C string
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitString(c.text, c.delimiters), c.pieces);
    }
}

TEST(StringSearch, PrefixAndSuffix) {
    EXPECT_TRUE(startsWith("anything", ""));
    EXPECT_TRUE(startsWith("track", "tr"));
    EXPECT_FALSE(startsWith("tr", "track"));
    EXPECT_TRUE(endsWith("car.table", ".table"));
    EXPECT_TRUE(endsWith("x", ""));
    EXPECT_FALSE(endsWith("table", "car.table"));
    EXPECT_FALSE(endsWith("car.tablex", ".table"));
}

TEST(StringCase, OnlyAsciiLettersChange) {
    EXPECT_EQ(toLower("AbC-19\xC3\x89"), "abc-19\xC3\x89");
    EXPECT_EQ(toUpper("aBc_z\xE9"), "ABC_Z\xE9");
}

TEST(Trim, RemovesTheSixBlankCharacters) {
    EXPECT_EQ(trim(" \t\n\v\f\rmid dle \r\n"), "mid dle");
    EXPECT_EQ(trim(" \t "), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim(u"\t\x00A0x\x00A0 "), u"\x00A0x\x00A0");  // no-break space is kept
    EXPECT_EQ(trim(u"  "), u"");
}

TEST(StringEdits, ReplaceEscapeSurroundTruncate) {
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");  // replacements are not rescanned
    EXPECT_EQ(replaceAll("a-b--c", "--", "+"), "a-b+c");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(toForwardSlashes(R"(C:\a\b/c)"), "C:/a/b/c");
    EXPECT_EQ(surround("x", "'"), "'x'");
    EXPECT_EQ(escapeQuotes(R"(say "hi" \o/)"), R"(say \"hi\" \\o/)");

    struct Case {
        size_t maxLength;
        std::string suffix;
        std::string expected;
    } cases[] = {
        {10, "...", "0123456789"},  // fits
        {8, "...", "01234..."},     // cut to exactly maxLength with the suffix
        {3, "...", "012"},          // suffix as long as the limit: plain cut
        {2, "...", "01"},           // suffix longer than the limit: plain cut
        {0, "...", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLength);
        EXPECT_EQ(truncateWithSuffix("0123456789", c.maxLength, c.suffix), c.expected);
    }
}

TEST(NumberText, DigitsAndSigned32BitRange) {
    struct Case {
        std::string text;
        bool allDigits;
        bool integer;
    } cases[] = {
        {"2147483647", true, true},
        {"2147483648", true, false},             // one past the largest int
        {"00000000002147483647", true, true},    // leading zeros do not count
        {"99999999999999999999", true, false},
        {"0", true, true},
        {"-1", false, false},
        {"", false, false},
        {"12a", false, false},
        {" 1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isAllDigits(c.text), c.allDigits);
        EXPECT_EQ(isInteger(c.text), c.integer);
    }
}

TEST(TitleWords, SplitsAtSeparatorsAndCapitals) {
    struct Case {
        std::string identifier;
        std::string title;
    } cases[] = {
        {"engine_rpm_limit", "Engine Rpm Limit"},
        {"maxSpeedKmh", "Max Speed Kmh"},
        {"ABS", "A B S"},
        {"__a__b  c", "A B C"},  // runs of separators give no empty words
        {"", ""},
        {"___", ""},
        {"gear2ratio", "Gear2ratio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(toTitleWords(c.identifier), c.title);
    }
    EXPECT_EQ(toTitleWordsWithNumber("tyreSet", 3), "Tyre Set 3");
    EXPECT_EQ(toTitleWordsWithNumber("", -1), " -1");
}

TEST(Utf8, EncodesCodePointsAndSurrogates) {
    struct Case {
        std::u16string wide;
        std::string utf8;
    } cases[] = {
        {u"A", "A"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},             // surrogate pair
        {{0xD83D}, "\xED\xA0\xBD"},                          // lone high surrogate
        {{0xDE00, 0xD83D}, "\xED\xB8\x80\xED\xA0\xBD"},      // pair in the wrong order
        {{0xD83D, u'x'}, "\xED\xA0\xBDx"},                   // high surrogate without a low one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(wideToUtf8(c.wide), c.utf8);
    }
    EXPECT_EQ(toUtf8(nullptr), "");
    EXPECT_EQ(toUtf8(u"ok\u00E9"), "ok\xC3\xA9");

    struct Point {
        uint32_t codePoint;
        std::string bytes;
    } points[] = {
        {0x7F, "\x7F"},         {0x80, "\xC2\x80"},         {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},  {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {0x110000, "\xEF\xBF\xBD"},  // past Unicode: replacement char
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.codePoint);
        std::string text = "<";
        appendUtf8(text, p.codePoint);
        EXPECT_EQ(text, "<" + p.bytes);
    }
}

TEST(Utf8, ToWideSignExtendsEachByte) {
    EXPECT_EQ(toWide("az"), u"az");
    EXPECT_EQ(toWide("\xC3\xA9"), (std::u16string{0xFFC3, 0xFFA9}));
}

TEST(HexDump, PadsTheLastLine) {
    uint8_t bytes[20];
    for (int i = 0; i < 20; ++i) bytes[i] = static_cast<uint8_t>(0x41 + i);
    std::string expected =
        "00000000: 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50  ABCDEFGHIJKLMNOP\n"
        "00000010: 51 52 53 54 " +
        std::string(12 * 3, ' ') + " QRST\n";
    EXPECT_EQ(hexDump(bytes, sizeof(bytes), 16), expected);
    EXPECT_EQ(hexDump(bytes, sizeof(bytes), 0), expected);  // 0 means 16

    const uint8_t odd[] = {0x00, 0x1f, 0x20, 0x7e, 0x7f, 0xff};
    EXPECT_EQ(hexDump(odd, sizeof(odd), 4), "00000000: 00 1f 20 7e  .. ~\n00000004: 7f ff        ..\n");
    EXPECT_EQ(hexDump(odd, 0, 16), "");
}

TEST(Crc32, MatchesZlib) {
    const std::string texts[] = {"", "a", "123456789", "The quick brown fox jumps over the lazy dog",
                                 std::string(1000, '\xA5')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        const auto* bytes = reinterpret_cast<const Bytef*>(text.data());
        EXPECT_EQ(crc32(text.data(), text.size()), ::crc32(0, bytes, static_cast<uInt>(text.size())));
        // A seed continues a running CRC, as zlib's first argument does.
        const uint32_t seed = ::crc32(0, reinterpret_cast<const Bytef*>("prefix"), 6);
        EXPECT_EQ(crc32(text.data(), text.size(), seed), ::crc32(seed, bytes, static_cast<uInt>(text.size())));
    }
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);  // the published check value
}

TEST(HashStringId, RestartsAtTheLastTripleHash) {
    EXPECT_EQ(hashStringId("abc"), crc32("abc", 3));
    EXPECT_EQ(hashStringId("abc", 2), crc32("ab", 2));
    EXPECT_EQ(hashStringId("abc", 0, 77), crc32("abc", 3, 77));
    EXPECT_EQ(hashStringId("Play###main"), hashStringId("###main"));
    EXPECT_EQ(hashStringId("x###y###main"), hashStringId("###main"));
    EXPECT_EQ(hashStringId("Play###main", 0, 5), hashStringId("###main", 0, 5));
    EXPECT_EQ(hashStringId("####main"), hashStringId("###main"));  // restarts at the last run of three
    EXPECT_NE(hashStringId("Play##main"), hashStringId("##main"));  // two are not enough
    // With an explicit length, the two following bytes must lie inside it.
    EXPECT_EQ(hashStringId("ab###", 4), crc32("ab##", 4));
    EXPECT_EQ(hashStringId("ab###", 5), crc32("###", 3));
}

}  // namespace
}  // namespace qv
