// The number and date readers and writers on arbitrary text: the returned
// files' numbers, the database values read as numbers and dates, the
// planner files' number masks and the code-page conversion, each checked
// against its counterpart where one exists.
#include <cmath>
#include <cstring>
#include <string>

#include "common/text.h"
#include "common/utf8.h"
#include "common/windows1252.h"
#include "console/routed/route_map.h"
#include "database/error.h"
#include "database/value.h"
#include "dispatch/number_masks.h"
#include "fuzz_input.h"
#include "fuzz_target.h"
#include "returns/file_errors.h"

namespace {

void masks(double v) {
    const std::string d3 = dispatch::mascaraD3(v);
    (void)dispatch::mascaraD2(v);
    (void)dispatch::mascaraCapacidade(v);
    (void)dispatch::mascaraMilhar3(v);
    (void)dispatch::mascaraPesoRoteirizador(v);
    // The three-decimal text reads back as the value, rounded. The masks
    // round to 15 significant digits, so near the largest double the text
    // stands for a number beyond it: no quantity comes near.
    if (!std::isfinite(v) || std::fabs(v) > 1e300) return;
    const double back = returns::toDecimal(d3, "D3", 1);
    fuzz::require(std::fabs(back - v) <= 0.0005 + std::fabs(v) * 1e-14);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const std::string_view field = common::trimView(text);

    try {
        const double v = returns::toDecimal(field, "VALOR", 1);
        fuzz::require(std::isfinite(v));
        masks(v);
    } catch (const returns::ConversionError&) {
    }
    try {
        (void)returns::toInteger(field, "DIA", 1);
    } catch (const returns::ConversionError&) {
    }
    // Eight bytes as a double: the masks also meet values no text gives.
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        masks(raw);
    }

    const db::Value value{std::string(text)};
    (void)value.tryDouble();
    (void)value.tryInt();
    try {
        (void)value.asDateTime();
    } catch (const db::Error&) {
    }
    if (auto d = db::DateTime::parseIso(text)) {
        fuzz::require(db::DateTime::parseIso(d->toIso()) == *d);
    }
    if (auto d = db::DateTime::parseBrazilian(text)) {
        fuzz::require(db::DateTime::parseBrazilian(d->toBrazilianDateTime()) == *d);
    }

    (void)routed::parseCoordinate(text);
    if (auto p = routed::parseCoordinates(text, text)) fuzz::require(std::fabs(p->lat) <= 90 && std::fabs(p->lon) <= 180);

    // The code page: every byte reads as one character and writes back as
    // the same byte, but for the five holes of the page, written as "?".
    const std::string utf8 = common::windows1252ToUtf8(text);
    fuzz::require(common::isValidUtf8(utf8));
    std::string expected(text);
    for (char& c : expected)
        if (const auto b = static_cast<unsigned char>(c); b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            c = '?';
    fuzz::require(common::toWindows1252(utf8) == expected);
    fuzz::require(common::charCount(text) <= text.size());
    (void)common::toWindows1252(text);
    return 0;
}
