/*
 * Turns the bytes of a Roadnet file into stops. parseRoadnetFile walks the lines with a LineCursor
 * and hands each to parseRoadnetLine, which cuts six fields from the left, converts them and
 * checks the date. The first field that fails throws, so the caller gets the stops of the whole
 * file or none.
 */
#include "returns/roadnet_file.h"

#include <algorithm>

#include "common/text.h"
#include "common/windows1252.h"
#include "returns/file_errors.h"
#include "returns/return_numbers.h"
#include "returns/text_lines.h"

namespace returns {
namespace {

// Cuts the next field off the front of the rest of the line.
std::string_view takeField(std::string_view& rest) {
    // Without a separator the whole rest is the field and nothing remains, so missing fields come
    // out empty: "a;b" yields "a", "b", then "".
    std::size_t sep = rest.find(';');
    std::string_view field = rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view{} : rest.substr(sep + 1);
    return common::trimView(field);
}

} // namespace

bool isRealDay(int year, int month, int day) {
    // The month must be in range before it indexes kDays.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1900 divides by 100 but not by 400, so its February has 28 days; that of 2000 has 29.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

RoadnetStop parseRoadnetLine(std::string_view line, std::size_t n) {
    RoadnetStop s;
    s.number = n;
    std::string_view rest = line;
    // Each call shortens `rest`, so the order of these calls is the column order of the file.
    // Anything after the sixth field is ignored.
    std::string_view plate = takeField(rest);
    std::string_view distance = takeField(rest);
    std::string_view sequence = takeField(rest);
    std::string_view date = takeField(rest);
    std::string_view order = takeField(rest);
    std::string_view route = takeField(rest);

    s.plate = common::windows1252ToUtf8(plate);
    // The distance may come with a decimal comma: "12,5" is converted as "12.5".
    std::string point(distance);
    std::replace(point.begin(), point.end(), ',', '.');
    s.distance = withinColumn(toNonNegativeDecimal(point, "distância da rota", n), point, {}, "distância da rota", n);
    s.sequence = toWholeNumber(sequence, "sequência da parada", n);
    s.order = toWholeNumber(order, "número do pedido", n);
    s.routeId = withinColumn(toDecimal(route, "identificador da rota", n), route, {}, "identificador da rota", n);

    // "2024-03-15" gives d1 = 4 and d2 = 7. With fewer than two hyphens d2 is npos and the line is
    // refused.
    std::size_t d1 = date.find('-');
    std::size_t d2 = d1 == std::string_view::npos ? d1 : date.find('-', d1 + 1);
    if (d2 == std::string_view::npos)
        throw ConversionError(conversionMessage(date, "não é uma data ano-mês-dia", "data da rota", n));
    s.year = toInteger(date.substr(0, d1), "ano da data da rota", n);
    s.month = toInteger(date.substr(d1 + 1, d2 - d1 - 1), "mês da data da rota", n);
    s.day = toInteger(date.substr(d2 + 1), "dia da data da rota", n);
    if (!isRealDay(s.year, s.month, s.day))
        throw ConversionError(conversionMessage(date, "não é uma data válida", "data da rota", n));
    return s;
}

std::vector<RoadnetStop> parseRoadnetFile(std::string_view bytes) {
    std::vector<RoadnetStop> stops;
    LineCursor cursor(bytes);
    std::string_view line;
    while (cursor.next(line)) stops.push_back(parseRoadnetLine(line, cursor.number()));
    return stops;
}

} // namespace returns
