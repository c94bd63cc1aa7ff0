#pragma once
// The Roadnet route return file: one stop per line, fields separated by
// ";", consecutive lines of one route identifier forming one route.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace returns {

struct RoadnetStop {
    std::size_t number = 0;  // 1-based line number
    std::string plate;       // field 1, UTF-8, trimmed
    double distance = 0;     // field 2, decimal comma or point
    double sequence = 0;     // field 3
    int year = 0, month = 0, day = 0; // field 4, a real day (not stored)
    double order = 0;        // field 5
    double routeId = 0;      // field 6
};

// One line, raw bytes without its end. Throws ConversionError when a field
// does not convert or the date is not a real day.
RoadnetStop parseRoadnetLine(std::string_view line, std::size_t number);

std::vector<RoadnetStop> parseRoadnetFile(std::string_view bytes);

bool isRealDay(int year, int month, int day);

} // namespace returns
