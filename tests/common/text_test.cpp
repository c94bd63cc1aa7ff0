// The one text module: trimming, names compared without case, replacing,
// padding to fixed widths, UTF-8 and the Windows-1252 code page of the
// planner files. One table per helper.
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"
#include "common/utf8.h"
#include "common/windows1252.h"

namespace {

TEST(CommonText, TrimDropsBlanksAndControlsAtBothEnds) {
    struct Case { std::string text; std::string expected; };
    const Case cases[] = {
        {"  ABC ", "ABC"},
        {"\t\r\n x y \n", "x y"},          // inner blanks stay
        {std::string("\x01\x1F""A\x7F"), "A\x7F"}, // controls up to the space go, DEL stays
        {"", ""},
        {"   ", ""},
        {" \xC2\xA0 ", "\xC2\xA0"},         // a no-break space is a character, not a blank
        {" São ", "São"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common::trim(c.text), c.expected) << c.text;
        EXPECT_EQ(common::trimView(c.text), c.expected) << c.text;
    }
}

TEST(CommonText, ControlCharactersBecomeOneBlankEach) {
    struct Case { std::string text; std::string expected; };
    const Case cases[] = {
        {"RUA A\r\nFUNDOS", "RUA A  FUNDOS"},
        {"A\tB", "A B"},
        {std::string("\x01X\x1F\x7F", 4), " X  "},
        {"São;José", "São;José"},          // UTF-8 and separators are not controls
        {" já limpo ", " já limpo "},       // nothing trimmed here
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(common::semControles(c.text), c.expected) << c.text;
}

TEST(CommonText, NamesCompareIgnoringAsciiCaseOnly) {
    struct Case { const char* a; const char* b; bool equal; };
    const Case cases[] = {
        {"SERVER NAME", "server name", true},
        {"Codigo_Cliente", "CODIGO_CLIENTE", true},
        {"ROLE", "ROLE_PASSWORD", false},
        {"", "", true},
        {"ção", "ÇÃO", false}, // accented letters compare as typed
        {"A@", "a`", false},   // '@' and '`' are 32 apart but are not letters
    };
    for (const auto& c : cases) EXPECT_EQ(common::equalsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(common::upperAscii("Comércio Ltda"), "COMéRCIO LTDA");
}

TEST(CommonText, SubstituiTexto) {
    struct Case { const char* text; const char* find; const char* repl; const char* expected; };
    const Case cases[] = {
        {"15/12/2026 10:30", "/", "", "15122026 10:30"},
        {"aaaa", "aa", "b", "bb"},
        {"abc", "", "x", "abc"},
        {"Abc abc", "abc", "X", "Abc X"},
        {"*BDE*USER*BDE* NAME", "*BDE*", "", "USER NAME"},
        {"1.234,5", ".", ",", "1,234,5"},
    };
    for (const auto& c : cases) EXPECT_EQ(common::SubstituiTexto(c.text, c.find, c.repl), c.expected) << c.text;
}

TEST(CommonText, SomenteDigitosKeepsTheDigitsInOrder) {
    EXPECT_EQ(common::somenteDigitos("14.025-000 "), "14025000");
    EXPECT_EQ(common::somenteDigitos("CEP: ²³ 1"), "1"); // superscripts are not digits
    EXPECT_EQ(common::somenteDigitos(""), "");
}

TEST(CommonText, PaddingCutsOnTheRightAndCountsCharacters) {
    enum Side { Left, Right };
    struct Case { const char* text; int width; const char* filler; Side side; const char* expected; };
    const Case cases[] = {
        {"42", 5, " ", Left, "   42"},
        {"42", 5, " ", Right, "42   "},
        {"ABCDEFG", 3, " ", Left, "ABC"},
        {"ABCDEFG", 3, " ", Right, "ABC"},
        {"Ã", 2, " ", Right, "Ã "},
        {"Ação", 6, ".", Right, "Ação.."},
        {"Çéu", 2, " ", Left, "Çé"},
        {"7", 3, "0", Left, "007"},
        {"x", 0, " ", Left, ""},
        {"x", -1, " ", Right, ""},
        {"", 1, " ", Right, " "},
        {"7", 4, "ab", Left, "abab"}, // a whole filler at a time, then the cut
        {"abc", 2, "", Left, "ab"},  // no filler: only the cut
    };
    for (const auto& c : cases) {
        std::string got = c.side == Left ? common::completarEsquerda(c.text, c.width, c.filler)
                                         : common::completarDireita(c.text, c.width, c.filler);
        EXPECT_EQ(got, c.expected) << c.text << " " << c.width << " '" << c.filler << "'";
    }
}

TEST(CommonText, Utf8DecodingNeverSwallowsTheNextCharacter) {
    struct Case { std::string bytes; std::u32string chars; bool valid; };
    const Case cases[] = {
        {"aé€😀", U"aé€😀", true},
        {"a\xFF" "b", U"a\uFFFDb", false},        // stray byte
        {"\xC3" "A", U"\uFFFDA", false},          // broken sequence keeps the A
        {"\xC0\xAF", U"\uFFFD\uFFFD", false},     // overlong "/"
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false}, // surrogate
        {"\xE2\x82", U"\uFFFD\uFFFD", false},     // truncated at the end
        {"\xEF\xBF\xBD", U"\uFFFD", true},        // a real U+FFFD is valid
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common::decodeUtf8(c.bytes), c.chars) << c.bytes;
        EXPECT_EQ(common::isValidUtf8(c.bytes), c.valid) << c.bytes;
    }
    EXPECT_EQ(common::encodeUtf8(U"aé€😀"), "aé€😀");
    EXPECT_EQ(common::charCount("Ação"), 4u);
    EXPECT_EQ(common::firstChars("Comércio", 4), "Comé");
    EXPECT_EQ(common::firstChars("ab", 5), "ab");
}

TEST(CommonText, Windows1252BothWays) {
    struct Case { std::string utf8; std::string bytes; };
    // Written: one byte per character, "?" for what the page lacks.
    const Case written[] = {
        {"é€Ω", "\xE9\x80?"},
        {"a\xFF" "b", "a?b"}, // malformed UTF-8
        {"日本", "??"},
        {"SÃO JOÃO", "S\xC3O JO\xC3O"},
        {"\xC2\x81", "?"},    // a C1 control is not a character of the page
        {"œŸ", "\x9C\x9F"},
    };
    for (const auto& c : written) {
        EXPECT_EQ(common::toWindows1252(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(common::toWindows1252(common::decodeUtf8(c.utf8)), c.bytes) << c.utf8;
    }
    // Read: every byte is a character; the five holes stand for themselves.
    const Case read[] = {
        {"SÃO JOÃO", "S\xC3O JO\xC3O"},
        {"€ œ", "\x80 \x9C"},
        {std::string("\xC2\x81\x00z", 4), std::string("\x81\x00z", 3)},
    };
    for (const auto& c : read) EXPECT_EQ(common::windows1252ToUtf8(c.bytes), c.utf8) << c.bytes;
    // Every printable byte survives the way back and forth.
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(common::toWindows1252(common::windows1252ToUtf8(one)), one) << b;
    }
}

} // namespace
