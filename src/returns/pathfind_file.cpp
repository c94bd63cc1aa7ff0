/*
 * Cuts the fixed-width lines of a PathFind return into typed records. Each line is classified
 * first, and the flags decide which part of PathFindLine is filled; the rest keeps its defaults.
 * Small helpers slice a column range, trim it and then convert it, passing the field name and line
 * number along for the error text. Positions count from 1. Nothing is kept between lines, so
 * linking a stop to its header is left to the caller.
 */
#include "returns/pathfind_file.h"

#include "common/text.h"
#include "common/windows1252.h"
#include "returns/file_errors.h"
#include "returns/return_numbers.h"
#include "returns/text_codec.h"
#include "returns/text_lines.h"

namespace returns {

const char* const kPathFindLengthMessage =
    "Não foi possível importar o arquivo!\rO arquivo selecionado não é válido. Cabeçalho com tamanho diferente de 90";
const char* const kPathFindHeaderMessage =
    "Não foi possível importar o arquivo!\rO arquivo selecionado não é um arquivo de retorno. Cabeçalho não inicia "
    "como HEADER";

namespace {

// Seven columns are compared after trimming, so "HEADER" followed by a blank matches while
// "HEADERS" does not.
bool isHeaderLine(std::string_view line) { return common::trimView(slice(line, 1, 7)) == "HEADER"; }

std::string text(std::string_view line, std::size_t position, std::size_t length) {
    return common::windows1252ToUtf8(common::trimView(slice(line, position, length)));
}

double number(std::string_view line, std::size_t position, std::size_t length, std::string_view name,
              std::size_t lineNumber) {
    const std::string_view field = common::trimView(slice(line, position, length));
    return withinColumn(toDecimal(field, name, lineNumber), field, {}, name, lineNumber);
}

// A value that goes into a NUMBER column (without declared precision) and
// cannot be negative: a route's distance and its toll.
double nonNegative(std::string_view line, std::size_t position, std::size_t length, std::string_view name,
                   std::size_t lineNumber) {
    const std::string_view field = common::trimView(slice(line, position, length));
    return withinColumn(toNonNegativeDecimal(field, name, lineNumber), field, {}, name, lineNumber);
}

double whole(std::string_view line, std::size_t position, std::size_t length, std::string_view name,
             std::size_t lineNumber) {
    return toWholeNumber(common::trimView(slice(line, position, length)), name, lineNumber);
}

} // namespace

void checkPathFindFirstLine(std::string_view line) {
    // Length is tested before the word, so a short line gets the length message whatever it holds;
    // an empty first line has size 0 and ends here too.
    if (line.size() != kPathFindHeaderLength) throw FirstLineRejected(kPathFindLengthMessage);
    if (!isHeaderLine(line)) throw FirstLineRejected(kPathFindHeaderMessage);
}

PathFindLine parsePathFindLine(std::string_view line, std::size_t n, PathFindVariant variant) {
    PathFindLine out;
    out.number = n;
    out.isHeader = isHeaderLine(line);
    // "POLY" is looked for anywhere in the line, not at a fixed column. A line is a stop when
    // neither flag is set, so both must be known before isStop.
    out.isPolyline = line.find("POLY") != std::string_view::npos;
    out.isStop = !out.isHeader && !out.isPolyline;
    if (out.isHeader) {
        // Every header, not only the first: one byte short and the toll
        // would be read from the wrong columns and posted as an expense.
        if (line.size() != kPathFindHeaderLength)
            throw ConversionError("Cabeçalho com tamanho diferente de " + std::to_string(kPathFindHeaderLength) +
                                  ": " + std::to_string(line.size()) + " caracteres (linha " + std::to_string(n) +
                                  ").");
        out.header.plate = text(line, 8, 8);
        // Distance takes columns 76 to 83 and the toll 84 to 90, which is the last column of a
        // 90-character header.
        out.header.distance = nonNegative(line, 76, 8, "distância da rota", n);
        // A negative toll would be posted as a negative fleet expense.
        out.header.toll = nonNegative(line, 84, 7, "valor do pedágio", n);
        out.header.deliveries = whole(line, 25, 2, "quantidade de entregas", n);
    }
    // The path is converted to UTF-8 but not trimmed, unlike the other text fields.
    if (out.isPolyline) out.polyline = common::windows1252ToUtf8(sliceToEnd(line, 17));
    if (!out.isStop) return out;

    PathFindStop& s = out.stop;
    if (variant == PathFindVariant::Standard) {
        s.plate = text(line, 8, 8);
        // Conversions run in the order written and the first failure throws, so a stop with both a
        // bad order and a bad customer is reported for its order.
        s.order = whole(line, 44, 15, "número do pedido", n);
        s.customer = number(line, 20, 15, "código do cliente", n);
        s.loadingOrder = whole(line, 17, 3, "ordem de carregamento", n);
        s.latitude = text(line, 62, 10);
        s.longitude = text(line, 73, 10);
    } else {
        // The leading identifiers push plate, loading order, customer and order 27 columns to the
        // right of the standard layout (8 becomes 35, 44 becomes 71). The point of interest adds
        // 16 more before the coordinates, so 62 becomes 105.
        s.monitoringCode = text(line, 1, 9);
        s.routeId = text(line, 10, 25);
        s.plate = text(line, 35, 8);
        s.order = whole(line, 71, 15, "número do pedido", n);
        s.customer = number(line, 47, 15, "código do cliente", n);
        s.loadingOrder = whole(line, 44, 3, "ordem de carregamento", n);
        s.pointOfInterest = text(line, 87, 15);
        s.latitude = text(line, 105, 10);
        s.longitude = text(line, 116, 10);
    }
    return out;
}

std::vector<PathFindLine> parsePathFindFile(std::string_view bytes, PathFindVariant variant) {
    std::vector<PathFindLine> lines;
    LineCursor cursor(bytes);
    std::string_view line;
    // With no line to read, the check receives an empty view and throws, so an empty file does not
    // come back as an empty list.
    if (!cursor.next(line)) checkPathFindFirstLine({});
    else {
        checkPathFindFirstLine(line);
        // The first line was already fetched for the check, so the loop parses before it advances.
        do lines.push_back(parsePathFindLine(line, cursor.number(), variant));
        while (cursor.next(line));
    }
    return lines;
}

} // namespace returns
