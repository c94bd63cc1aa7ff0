#include "dispatch/number_masks.h"

#include <cmath>
#include <cstdio>

namespace dispatch {
namespace {

struct Decimal {
    bool negative = false;
    std::string integer; // no leading zeros; "0" for zero
    std::string fraction;
};

// Rounds through a ten-decimal text first, so that binary noise such as
// 1.2349999999999999 counts as the 1.235 the database would hold.
Decimal roundHalfUp(double value, int decimals) {
    Decimal d;
    if (!std::isfinite(value)) value = 0;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.10f", std::fabs(value));
    std::string s = buf;
    auto dot = s.find('.');
    std::string digits = s.substr(0, dot) + s.substr(dot + 1);
    std::size_t intLen = dot;
    std::size_t keep = intLen + static_cast<std::size_t>(decimals);
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++intLen;
            }
        }
    }
    d.integer = digits.substr(0, intLen);
    d.fraction = digits.substr(intLen);
    auto nz = d.integer.find_first_not_of('0');
    d.integer = nz == std::string::npos ? "0" : d.integer.substr(nz);
    bool zero = d.integer == "0" && d.fraction.find_first_not_of('0') == std::string::npos;
    d.negative = value < 0 && !zero;
    return d;
}

std::string fm(double value, int decimals, const char* separator) {
    Decimal d = roundHalfUp(value, decimals);
    return (d.negative ? "-" : "") + (d.integer == "0" ? std::string() : d.integer) + separator + d.fraction;
}

} // namespace

std::string mascaraD2(double value) { return fm(value, 2, "."); }
std::string mascaraD3(double value) { return fm(value, 3, "."); }
std::string mascaraCapacidade(double value) { return fm(value, 2, ""); }

std::string mascaraMilhar3(double value) {
    Decimal d = roundHalfUp(value, 3);
    std::string grouped;
    for (std::size_t i = 0; i < d.integer.size(); ++i) {
        if (i > 0 && (d.integer.size() - i) % 3 == 0) grouped.push_back('.');
        grouped.push_back(d.integer[i]);
    }
    return (d.negative ? "-" : "") + grouped + "," + d.fraction;
}

std::string mascaraPesoRoteirizador(double value) {
    Decimal d = roundHalfUp(value, 6);
    std::string integer = d.integer;
    if (integer.size() < 9) integer.insert(0, 9 - integer.size(), '0');
    return (d.negative ? "-" : "") + integer + "," + d.fraction;
}

} // namespace dispatch
