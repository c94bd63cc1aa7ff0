// The returned files as outside input: every shape of line either parses
// into the fields the importers use or is refused with a clear reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "returns/file_errors.h"
#include "returns/pathfind_file.h"
#include "returns/roadnet_file.h"
#include "returns/text_lines.h"
#include "support/returns_files.h"

using namespace returns;
using namespace returns_files;

namespace {

// Each row pairs raw bytes with the lines they must give. A final terminator closes its line and
// opens no other: "a\n" gives one line, "\n" gives one empty line, and no bytes at all give no
// lines.
TEST(ReturnFileText, LinesEndWithLineFeedOrCarriageReturnLineFeed) {
    struct Case { std::string bytes; std::vector<std::string> lines; };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb\n", {"a\rb"}}, // a lone CR inside a line is data
        // A UTF-8 byte-order mark is skipped at the start only.
        {"\xEF\xBB\xBF" "a\r\nb", {"a", "b"}},
        {"\xEF\xBB\xBF", {}},
        {"a\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},
    };
    for (const auto& c : cases) {
        // The cursor hands out lines through a string_view and next returns false once none are
        // left. The loop copies each view into its own string, so what was collected does not
        // depend on later calls. Comparing the whole vectors then checks count, order and content
        // together.
        LineCursor cursor(c.bytes);
        std::vector<std::string> got;
        std::string_view line;
        while (cursor.next(line)) got.emplace_back(line);
        EXPECT_EQ(got, c.lines) << "bytes: " << c.bytes;
    }
}

// The whole text must be a finite decimal number. A sign, a missing integer part and an exponent
// are accepted, so "1e3" gives 1000. A comma, grouping points, trailing letters, hexadecimal,
// "inf", "nan" and a lone sign are refused, and so is "1e999", which is beyond the range of a
// double.
TEST(ReturnFileNumbers, PointIsTheDecimalSeparator) {
    // On rows where ok is false the value is never read; its zero only fills the column.
    struct Case { const char* text; bool ok; double value; };
    const Case cases[] = {
        {"12", true, 12},     {"12.50", true, 12.5}, {"-3.5", true, -3.5}, {"+7", true, 7},
        {".5", true, 0.5},    {"1e3", true, 1000},   {"", false, 0},      {"12,5", false, 0},
        {"1.000.000", false, 0}, {"abc", false, 0},  {"12a", false, 0},   {"inf", false, 0},
        {"nan", false, 0},    {"1e999", false, 0},   {"-", false, 0},     {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        // The second and third arguments name the field and the line for the error message. They
        // are constant here because this test looks at the type of the exception and not at its
        // text.
        if (c.ok) EXPECT_DOUBLE_EQ(toDecimal(c.text, "campo", 1), c.value) << c.text;
        else EXPECT_THROW(toDecimal(c.text, "campo", 1), ConversionError) << c.text;
    }
}

// A wrong first line throws FirstLineRejected with one of two fixed messages: one for the length,
// one for a line of the right length that does not begin as a header.
TEST(PathFindFile, FirstLineMustBeANinetyCharacterHeader) {
    const std::string good = pathfindHeader("ABC1234", "2", "120.5", "35.40");
    // The cases below are cut from this string. If the builder gave another width they would test
    // something else, so the test stops here.
    ASSERT_EQ(good.size(), 90u);
    struct Case { std::string bytes; const char* message; };
    // The substr(0, 89) row is one character short and the row with an added blank has 91, so both
    // fail on length. Replacing the first character or using 90 blanks keeps the length right,
    // which lets the parser get as far as the header message.
    const Case cases[] = {
        {"", kPathFindLengthMessage},
        {good.substr(0, 89) + "\r\n", kPathFindLengthMessage},
        {good + " \r\n", kPathFindLengthMessage},
        {"X" + good.substr(1) + "\r\n", kPathFindHeaderMessage},
        {std::string(90, ' ') + "\n", kPathFindHeaderMessage},
    };
    for (const auto& c : cases) {
        // The text has to be compared as well as the type, so the exception is caught by hand. Any
        // return without an exception reaches ADD_FAILURE.
        try {
            parsePathFindFile(c.bytes, PathFindVariant::Standard);
            ADD_FAILURE() << "accepted: " << c.bytes;
        } catch (const FirstLineRejected& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The terminator is not counted in the 90 characters and may be missing on the last line. A
    // header with no stops after it is already a valid file.
    EXPECT_NO_THROW(parsePathFindFile(good + "\n", PathFindVariant::Standard));
    EXPECT_NO_THROW(parsePathFindFile(good, PathFindVariant::Standard));
}

// One line of each kind goes through the parser, with different values in the fields so that a
// read from a wrong position shows up as a wrong value.
TEST(PathFindFile, ReadsHeaderPolylineAndStopFieldsAtTheirPositions) {
    auto lines = parsePathFindFile(crlf(pathfindHeader("ABC-1234", "12", "1234.56", "78.9"),
                                        pathfindPolyline("_p~iF~ps|U_ulLnnqC"),
                                        pathfindStop("ABC-1234", "3", "4711", "900123", "-23.5", "-46.6")),
                                   PathFindVariant::Standard);
    // The checks below index up to lines[2], so a shorter result has to end the test here.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].isHeader);
    EXPECT_FALSE(lines[0].isStop);
    EXPECT_EQ(lines[0].header.plate, "ABC-1234");
    EXPECT_DOUBLE_EQ(lines[0].header.deliveries, 12);
    EXPECT_DOUBLE_EQ(lines[0].header.distance, 1234.56);
    EXPECT_DOUBLE_EQ(lines[0].header.toll, 78.9);
    EXPECT_TRUE(lines[1].isPolyline);
    // The encoded polyline must come back character for character; it contains punctuation such as
    // "|" and "`" that must not be taken for separators.
    EXPECT_EQ(lines[1].polyline, "_p~iF~ps|U_ulLnnqC");
    const auto& s = lines[2].stop;
    EXPECT_TRUE(lines[2].isStop);
    // Line numbers start at 1 and count the header, so the stop in the third line carries 3. Error
    // messages use the same numbering.
    EXPECT_EQ(lines[2].number, 3u);
    EXPECT_EQ(s.plate, "ABC-1234");
    EXPECT_DOUBLE_EQ(s.loadingOrder, 3);
    EXPECT_DOUBLE_EQ(s.customer, 4711);
    EXPECT_DOUBLE_EQ(s.order, 900123);
    // Coordinates stay as text, exactly as the file has them, while the customer, order and
    // loading order are converted to numbers.
    EXPECT_EQ(s.latitude, "-23.5");
    EXPECT_EQ(s.longitude, "-46.6");
}

// The caller chooses the variant. The header has the same layout in both, but a monitoring stop
// has other columns, with the monitoring code, route and point of interest beside the usual
// fields.
TEST(PathFindFile, MonitoringVariantStopsCarryTheServiceIdentifiers) {
    auto lines = parsePathFindFile(
        crlf(pathfindHeader("ABC1234", "1", "10", "0"),
             pathfindMonitoringStop("MC0000001", "ROUTE-AAA-1", "ABC1234", "2", "55", "321", "POI-9", "-1.5", "-2.5")),
        PathFindVariant::Monitoring);
    ASSERT_EQ(lines.size(), 2u);
    const auto& s = lines[1].stop;
    EXPECT_EQ(s.monitoringCode, "MC0000001");
    EXPECT_EQ(s.routeId, "ROUTE-AAA-1");
    EXPECT_EQ(s.plate, "ABC1234");
    EXPECT_DOUBLE_EQ(s.loadingOrder, 2);
    EXPECT_DOUBLE_EQ(s.customer, 55);
    EXPECT_DOUBLE_EQ(s.order, 321);
    EXPECT_EQ(s.pointOfInterest, "POI-9");
    EXPECT_EQ(s.latitude, "-1.5");
    EXPECT_EQ(s.longitude, "-2.5");
}

// The line flags are not exclusive: a header whose plate contains POLY is marked as a header and
// as a polyline at once. Code that walks the lines must not assume that one flag rules out the
// other.
TEST(PathFindFile, AHeaderHoldingPolyIsBoth) {
    std::string header = pathfindHeader("POLY123", "1", "10", "0");
    // The header under test is the second line, after an ordinary one, so the first-line check has
    // already been met when it is classified.
    auto lines = parsePathFindFile(crlf(pathfindHeader("ABC1234", "1", "10", "0"), header),
                                   PathFindVariant::Standard);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].isHeader);
    EXPECT_TRUE(lines[1].isPolyline);
    EXPECT_FALSE(lines[1].isStop);
}

// A later header one byte short shifts its toll into other columns; every
// header is measured, not only the first.
TEST(PathFindFile, EveryHeaderLineMustBeNinetyCharacters) {
    const std::string first = pathfindHeader("ABC1234", "1", "10", "0");
    const std::string later = pathfindHeader("XYZ9876", "2", "80", "12.50");
    struct Case { std::string secondHeader; const char* message; };
    // Dropping the character at index 10 leaves 89 of the 90. Adding two blanks and "extra" makes
    // 90 + 7 = 97. The POLY row shows that a header which also counts as a polyline is measured
    // too.
    const Case cases[] = {
        {later.substr(0, 10) + later.substr(11), "Cabeçalho com tamanho diferente de 90: 89 caracteres (linha 2)."},
        {later + "  extra", "Cabeçalho com tamanho diferente de 90: 97 caracteres (linha 2)."},
        {pathfindHeader("POLY123", "1", "10", "0") + "  extra",
         "Cabeçalho com tamanho diferente de 90: 97 caracteres (linha 2)."},
    };
    for (const auto& c : cases) {
        // The length rule must hold in both variants, since they share the header layout.
        for (auto variant : {PathFindVariant::Standard, PathFindVariant::Monitoring}) {
            try {
                parsePathFindFile(crlf(first, c.secondHeader), variant);
                ADD_FAILURE() << "accepted: " << c.secondHeader;
            } catch (const ConversionError& e) {
                // A later header fails with a ConversionError that gives the length found and the
                // line, unlike the fixed texts used for the first line.
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
    // The same second header, left whole, is accepted and its toll is read as 12.5. This ties the
    // refusals above to the length alone.
    EXPECT_EQ(parsePathFindFile(crlf(first, later), PathFindVariant::Standard).at(1).header.toll, 12.5);
}

// Counts and order numbers are whole numbers that cannot be negative; a
// distance cannot be negative. Anything else is refused, never rounded or
// stored as it came.
TEST(ReturnFileNumbers, CountsOrdersAndDistancesRefuseWhatTheyCannotHold) {
    const std::string header = pathfindHeader("ABC1234", "1", "10", "0");
    // These lambdas give the three parsers one signature, so that a single table can mix them.
    // They hold the header by reference and must not outlive it.
    auto pathfind = [&](const std::string& line) { parsePathFindFile(crlf(header, line), PathFindVariant::Standard); };
    auto monitoring = [&](const std::string& line) {
        parsePathFindFile(crlf(header, line), PathFindVariant::Monitoring);
    };
    auto roadnet = [](const std::string& line) { parseRoadnetFile(line); };
    struct Case {
        std::function<void(const std::string&)> parse;
        std::string line;
        const char* message;
    };
    // The sign, the integer form and the size are checked apart, each with its own message. The
    // deliveries "2.5" overflow a two-character column: cutting the line back to 90 leaves "2." in
    // that column. "100002e0" and "3.0" are whole in value but not written as plain digits, so
    // they are refused. Roadnet turns the comma into a point first, which is why "-12,5" is quoted
    // as "-12.5". The order 9007199254740993 is 2^53 + 1, which a double would round to
    // 9007199254740992.
    const Case cases[] = {
        {pathfind, pathfindHeader("XYZ9876", "1", "-10", "0"),
         "\"-10\" não é um número válido: valor negativo (distância da rota, linha 2)."},
        {pathfind, pathfindHeader("XYZ9876", "-2", "10", "0"),
         "\"-2\" não é um número válido: valor negativo (quantidade de entregas, linha 2)."},
        {pathfind, pathfindHeader("XYZ9876", "2.5", "10", "0").substr(0, 90),
         "\"2.\" não é um número inteiro válido (quantidade de entregas, linha 2)."},
        {pathfind, pathfindStop("ABC1234", "-1", "55", "12"),
         "\"-1\" não é um número válido: valor negativo (ordem de carregamento, linha 2)."},
        {pathfind, pathfindStop("ABC1234", "1", "55", "100002e0"),
         "\"100002e0\" não é um número inteiro válido (número do pedido, linha 2)."},
        {pathfind, pathfindStop("ABC1234", "1", "55", "101.5"),
         "\"101.5\" não é um número inteiro válido (número do pedido, linha 2)."},
        {pathfind, pathfindStop("ABC1234", "1", "55", "-101"),
         "\"-101\" não é um número válido: valor negativo (número do pedido, linha 2)."},
        {pathfind, pathfindStop("ABC1234", "1", "55", "+101"),
         "\"+101\" não é um número inteiro válido (número do pedido, linha 2)."},
        {monitoring, pathfindMonitoringStop("MC1", "R1", "ABC1234", "-3", "55", "12", "P"),
         "\"-3\" não é um número válido: valor negativo (ordem de carregamento, linha 2)."},
        {monitoring, pathfindMonitoringStop("MC1", "R1", "ABC1234", "1", "55", "1e5", "P"),
         "\"1e5\" não é um número inteiro válido (número do pedido, linha 2)."},
        {roadnet, roadnetLine("ABC1234", "-12,5", "1", "2024-05-10", "101", "7"),
         "\"-12.5\" não é um número válido: valor negativo (distância da rota, linha 1)."},
        {roadnet, roadnetLine("ABC1234", "12,5", "-3", "2024-05-10", "101", "7"),
         "\"-3\" não é um número válido: valor negativo (sequência da parada, linha 1)."},
        {roadnet, roadnetLine("ABC1234", "12,5", "3.0", "2024-05-10", "101", "7"),
         "\"3.0\" não é um número inteiro válido (sequência da parada, linha 1)."},
        {roadnet, roadnetLine("ABC1234", "12,5", "3", "2024-05-10", "100002e0", "7"),
         "\"100002e0\" não é um número inteiro válido (número do pedido, linha 1)."},
        // Beyond what the readers carry exactly it would become another order.
        {roadnet, roadnetLine("ABC1234", "12,5", "3", "2024-05-10", "9007199254740993", "7"),
         "\"9007199254740993\" não é um número inteiro válido (número do pedido, linha 1)."},
        // A toll is a fleet expense: never negative.
        {pathfind, pathfindHeader("XYZ9876", "1", "10", "-3.75"),
         "\"-3.75\" não é um número válido: valor negativo (valor do pedágio, linha 2)."},
        // Beyond what a NUMBER column holds (1E126 without declared precision).
        {pathfind, pathfindHeader("XYZ9876", "1", "1e307", "0"),
         "\"1e307\" não cabe no banco de dados (valor absoluto a partir de 1E126) (distância da rota, linha 2)."},
        {pathfind, pathfindHeader("XYZ9876", "1", "10", "1e300"),
         "\"1e300\" não cabe no banco de dados (valor absoluto a partir de 1E126) (valor do pedágio, linha 2)."},
        {pathfind, pathfindStop("ABC1234", "1", "1e200", "12"),
         "\"1e200\" não cabe no banco de dados (valor absoluto a partir de 1E126) (código do cliente, linha 2)."},
        {roadnet, roadnetLine("ABC1234", "1e308", "3", "2024-05-10", "101", "7"),
         "\"1e308\" não cabe no banco de dados (valor absoluto a partir de 1E126) (distância da rota, linha 1)."},
        {roadnet, roadnetLine("ABC1234", "12,5", "3", "2024-05-10", "101", "-1e126"),
         "\"-1e126\" não cabe no banco de dados (valor absoluto a partir de 1E126) (identificador da rota, linha 1)."},
    };
    for (const auto& c : cases) {
        try {
            c.parse(c.line);
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const ConversionError& e) {
            // The full text is compared, so the quoted value, the reason, the field name and the
            // line number are all part of what importers show and must be kept together.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // What a planner writes still reads: zero, leading zeros, the largest exact order number.
    auto stops = parseRoadnetFile(roadnetLine("ABC1234", "0", "0", "2024-05-10", "9007199254740991", "7") + "\n" +
                                  roadnetLine("ABC1234", "0.0", "007", "2024-05-10", "000101", "7"));
    // This is 2^53 - 1, which a double holds exactly, so the large order comes back unchanged.
    EXPECT_DOUBLE_EQ(stops[0].order, 9007199254740991.0);
    // Leading zeros are dropped by the conversion: "007" becomes 7 and "000101" becomes 101.
    EXPECT_DOUBLE_EQ(stops[1].sequence, 7);
    EXPECT_DOUBLE_EQ(stops[1].order, 101);
    // Zero passes the negative check in the deliveries, distance, toll and loading order, so an
    // empty route can still be read.
    auto lines = parsePathFindFile(crlf(pathfindHeader("ABC1234", "0", "0", "0"), pathfindStop("ABC1234", "0", "55", "0101")),
                                   PathFindVariant::Standard);
    EXPECT_DOUBLE_EQ(lines[1].stop.order, 101);
    // Just below the limit still reads.
    EXPECT_DOUBLE_EQ(parseRoadnetFile(roadnetLine("ABC1234", "9.99e125", "1", "2024-05-10", "101", "7"))[0].distance,
                     9.99e125);
}

// A control byte inside a field (a NUL most of all) is shown escaped: the
// message is never cut at it and never reaches the terminal raw.
TEST(ReturnFileNumbers, ControlBytesInAFieldAreShownEscaped) {
    const std::string header = pathfindHeader("ABC1234", "1", "10", "0");
    using namespace std::string_literals;
    // Each row builds its own file inside the callable, because the bytes differ in parser and in
    // layout.
    struct Case { std::function<void()> parse; const char* message; };
    // The s suffix keeps the NUL and what follows it; a plain literal would end at the NUL when
    // turned into a string. The literal is also split after \0, because "\034" would be read as
    // one octal character. The order field then holds five bytes, and the message shows the NUL as
    // \x00 followed by the digits 34.
    const Case cases[] = {
        {[&] { parsePathFindFile(crlf(header, pathfindStop("ABC1234", "1", "55", "12\0"s "34")), PathFindVariant::Standard); },
         "\"12\\x0034\" não é um número válido (número do pedido, linha 2)."},
        {[] { parseRoadnetFile(roadnetLine("ABC1234", "5", "1", "2024-05\0"s "-10", "101", "7")); },
         "\"05\\x00\" não é um número inteiro válido (mês da data da rota, linha 1)."},
        {[] { parseRoadnetFile(roadnetLine("ABC1234", "5", "1", "2024-05-10", "1\x1b[2J", "7")); },
         "\"1\\x1B[2J\" não é um número válido (número do pedido, linha 1)."},
    };
    for (const auto& c : cases) {
        try {
            c.parse();
            // The expected message names the failing row here, since the input itself is hidden in
            // the callable.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// These rows look for a fragment of the message, enough to show that the line, the field or the
// bad text is named.
TEST(PathFindFile, BadStopsAreConversionErrorsNamingTheLine) {
    const std::string header = pathfindHeader("ABC1234", "1", "10", "0");
    struct Case { std::string line; const char* fragment; };
    // A blank line after the header is not skipped: it is read as a stop and fails. A line too
    // short to reach the order column fails on that field as well, and does so as a
    // ConversionError.
    const Case cases[] = {
        {"", "linha 2"},                                            // blank line among the stops
        {"short", "número do pedido"},                               // shorter than the positions read
        {pathfindStop("ABC1234", "1", "55", "12A4"), "\"12A4\""},
        {pathfindStop("ABC1234", "x", "55", "12"), "ordem de carregamento"},
        {pathfindStop("ABC1234", "1", "5,5", "12"), "código do cliente"},
    };
    for (const auto& c : cases) {
        try {
            parsePathFindFile(crlf(header, c.line), PathFindVariant::Standard);
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    // The header has the right length and beginning, but its distance is "1O" with a letter O. It
    // passes the first-line checks and then fails in the conversion of the field.
    EXPECT_THROW(parsePathFindFile(crlf(pathfindHeader("ABC1234", "1", "1O", "0")), PathFindVariant::Standard),
                 ConversionError);
}

// The first line has blanks around its separators, a decimal comma and two fields beyond the
// sixth, which are ignored. The second uses a decimal point, has no terminator and falls on 29
// February of a leap year, which must be accepted.
TEST(RoadnetFile, SplitsTrimsAndConvertsTheSixFields) {
    auto stops = parseRoadnetFile("ABC-1234 ; 12,5 ;3;2024-05-10;900123;7;ignored;more\n"
                                  "ABC 1234;12.5;4;2024-02-29;900124;9");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].plate, "ABC-1234");
    EXPECT_DOUBLE_EQ(stops[0].distance, 12.5);
    EXPECT_DOUBLE_EQ(stops[1].distance, 12.5);
    EXPECT_DOUBLE_EQ(stops[0].sequence, 3);
    // The date is split into three whole numbers, not kept as text.
    EXPECT_EQ(stops[0].year, 2024);
    EXPECT_EQ(stops[0].month, 5);
    EXPECT_EQ(stops[0].day, 10);
    EXPECT_DOUBLE_EQ(stops[0].order, 900123);
    EXPECT_DOUBLE_EQ(stops[0].routeId, 7);
    EXPECT_DOUBLE_EQ(stops[1].routeId, 9);
    EXPECT_EQ(stops[1].number, 2u);
}

TEST(RoadnetFile, RefusesLinesThatDoNotConvert) {
    // The rows after the first two keep six fields and spoil one, so each refusal has one cause.
    // "1.2,5" becomes "1.2.5" once the comma is replaced, which is no number. The year 99999999999
    // does not fit a 32-bit integer and must still end as a ConversionError.
    const char* bad[] = {
        "",                                          // blank line
        "ABC1234;12.5;3;2024-05-10;900123",          // missing field
        "ABC1234;12.5;3;2024-02-30;900123;7",        // not a real day
        "ABC1234;12.5;3;2023-02-29;900123;7",        // not a leap year
        "ABC1234;12.5;3;10/05/2024;900123;7",        // not year-month-day
        "ABC1234;12.5;3;2024-05;900123;7",
        "ABC1234;12.5;3;2024-5a-10;900123;7",
        "ABC1234;12.5;3;2024-05-10-1;900123;7",
        "ABC1234;1.2,5;3;2024-05-10;900123;7",
        "ABC1234;12.5;três;2024-05-10;900123;7",
        "ABC1234;12.5;3;2024-05-10;PED1;7",
        "ABC1234;12.5;3;99999999999-05-10;1;7",
    };
    // The single-line parser is called directly, with the line number given by the caller.
    for (const char* line : bad) EXPECT_THROW(parseRoadnetLine(line, 1), ConversionError) << line;
    try {
        parseRoadnetFile("ABC1234;12.5;3;2024-05-10;1;7\r\nABC1234;12.5;3;2024-02-30;2;7\r\n");
        ADD_FAILURE();
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("linha 2"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("2024-02-30"), std::string::npos) << e.what();
    }
}

TEST(RoadnetFile, ManyLinesParseQuickly) {
    std::string bytes;
    // Routes have 50 stops each. The first line has sequence 1, order 1 and route 1; the last,
    // with i = 199999, has sequence 50, order 200000 and route 4000.
    for (int i = 0; i < 200000; ++i)
        bytes += roadnetLine("ABC1234", "10", std::to_string(i % 50 + 1), "2024-05-10", std::to_string(i + 1),
                             std::to_string(i / 50 + 1)) + "\r\n";
    auto stops = parseRoadnetFile(bytes);
    ASSERT_EQ(stops.size(), 200000u);
    // The last order equals the number of lines, so it shows that the file was read through to its
    // end.
    EXPECT_DOUBLE_EQ(stops.back().order, 200000);
}

} // namespace
