#pragma once
// Builders of route return files as the planners write them, for the import
// tests, the fuzz seeds and the benchmarks.
#include <cstddef>
#include <string>

namespace returns_files {

// Writes text into a fixed-width line at a 1-based position, growing the
// line with blanks when needed; numbers are right-aligned as the planner
// pads them.
inline void put(std::string& line, std::size_t position, std::size_t width, const std::string& text,
                bool right = false) {
    if (line.size() < position - 1 + width) line.resize(position - 1 + width, ' ');
    std::string f = text.substr(0, width);
    std::string padded = right ? std::string(width - f.size(), ' ') + f : f + std::string(width - f.size(), ' ');
    line.replace(position - 1, width, padded);
}

inline std::string pathfindHeader(const std::string& plate, const std::string& deliveries,
                                  const std::string& distance, const std::string& toll) {
    std::string l(90, ' ');
    put(l, 1, 7, "HEADER");
    put(l, 8, 8, plate);
    put(l, 25, 2, deliveries, true);
    put(l, 76, 8, distance, true);
    put(l, 84, 7, toll, true);
    return l;
}

inline std::string pathfindPolyline(const std::string& line) {
    std::string l(16, ' ');
    put(l, 1, 4, "POLY");
    return l + line;
}

inline std::string pathfindStop(const std::string& plate, const std::string& loading, const std::string& customer,
                                const std::string& order, const std::string& lat = "-23.550520",
                                const std::string& lon = "-46.633308") {
    std::string l(82, ' ');
    put(l, 8, 8, plate);
    put(l, 17, 3, loading, true);
    put(l, 20, 15, customer, true);
    put(l, 44, 15, order, true);
    put(l, 62, 10, lat);
    put(l, 73, 10, lon);
    return l;
}

inline std::string pathfindMonitoringStop(const std::string& code, const std::string& routeId,
                                          const std::string& plate, const std::string& loading,
                                          const std::string& customer, const std::string& order,
                                          const std::string& poi, const std::string& lat = "-23.550520",
                                          const std::string& lon = "-46.633308") {
    std::string l(125, ' ');
    put(l, 1, 9, code);
    put(l, 10, 25, routeId);
    put(l, 35, 8, plate);
    put(l, 44, 3, loading, true);
    put(l, 47, 15, customer, true);
    put(l, 71, 15, order, true);
    put(l, 87, 15, poi);
    put(l, 105, 10, lat);
    put(l, 116, 10, lon);
    return l;
}

inline std::string roadnetLine(const std::string& plate, const std::string& distance, const std::string& sequence,
                               const std::string& date, const std::string& order, const std::string& route) {
    return plate + ";" + distance + ";" + sequence + ";" + date + ";" + order + ";" + route;
}

// Lines joined with CR LF, the planners' usual line end.
template <typename... Lines>
std::string crlf(const Lines&... lines) {
    std::string out;
    ((out += lines, out += "\r\n"), ...);
    return out;
}

} // namespace returns_files
