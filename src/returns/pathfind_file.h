#pragma once
// The PathFind route return file: fixed-width lines of three kinds. A header
// opens a route, a line holding "POLY" carries the route's drawn path, every
// other line is a stop. The monitoring variant's stops also carry the route
// identifiers of PathFind's trip-monitoring service.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace returns {

enum class PathFindVariant { Standard, Monitoring };

struct PathFindHeader {
    std::string plate;      // UTF-8, trimmed
    double deliveries = 0;
    double distance = 0;
    double toll = 0;
};

struct PathFindStop {
    std::string plate;
    double loadingOrder = 0;
    double customer = 0;
    double order = 0;
    std::string latitude;   // passed on as text
    std::string longitude;
    // Monitoring variant only.
    std::string monitoringCode;
    std::string routeId;
    std::string pointOfInterest;
};

struct PathFindLine {
    std::size_t number = 0; // 1-based
    bool isHeader = false;
    bool isPolyline = false;  // a header holding "POLY" is both, header first
    bool isStop = false;
    PathFindHeader header;
    std::string polyline;     // characters 17 to the end, unchanged
    PathFindStop stop;
};

inline constexpr std::size_t kPathFindHeaderLength = 90;
extern const char* const kPathFindLengthMessage;
extern const char* const kPathFindHeaderMessage;

// Refuses a first line that is not a 90-character header (FirstLineRejected
// with the dispatcher's message). An empty file has an empty first line.
void checkPathFindFirstLine(std::string_view line);

// One line, raw bytes without its end. Throws ConversionError when a numeric
// field does not convert or a header line is not 90 characters long.
PathFindLine parsePathFindLine(std::string_view line, std::size_t number, PathFindVariant variant);

// The whole file, first-line check included (tests, fuzzing, tools). The
// importer walks the lines itself so a file of any size is never held twice.
std::vector<PathFindLine> parsePathFindFile(std::string_view bytes, PathFindVariant variant);

} // namespace returns
