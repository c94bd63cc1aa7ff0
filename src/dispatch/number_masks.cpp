#include "dispatch/number_masks.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace dispatch {
namespace {

struct Decimal {
    bool negative = false;
    std::string integer; // no leading zeros; "0" for zero
    std::string fraction;
};

// Rounds half away from zero on the value as the database holds it: a double
// is first read back as its 15 significant digits, so binary noise such as
// 1.2349999999999999 or 1234567.8914999999 counts as the 1.235 or
// 1234567.8915 that was stored.
Decimal roundHalfUp(double value, int decimals) {
    Decimal d;
    if (!std::isfinite(value)) value = 0;
    // The same digits as printf's "%.14e", without its locale and stream
    // machinery (a file formats several numbers per row).
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string s(buf, written.ptr);
    auto e = s.find('e');
    std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2); // 15 digits
    int exponent = std::atoi(s.c_str() + e + 1);
    // digits of the integer part and of the fraction
    std::string integer, fraction;
    int intLen = exponent + 1;
    if (intLen <= 0) {
        integer = "0";
        fraction = std::string(static_cast<std::size_t>(-intLen), '0') + mantissa;
    } else if (static_cast<std::size_t>(intLen) >= mantissa.size()) {
        integer = mantissa + std::string(static_cast<std::size_t>(intLen) - mantissa.size(), '0');
    } else {
        integer = mantissa.substr(0, static_cast<std::size_t>(intLen));
        fraction = mantissa.substr(static_cast<std::size_t>(intLen));
    }
    fraction.resize(static_cast<std::size_t>(decimals) + 1, '0');
    std::string digits = integer + fraction;
    std::size_t keep = integer.size() + static_cast<std::size_t>(decimals);
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    std::size_t ilen = integer.size();
    if (up) {
        std::size_t i = digits.size();
        bool carry = true;
        while (carry && i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                carry = false;
            }
        }
        if (carry) {
            digits.insert(digits.begin(), '1');
            ++ilen;
        }
    }
    d.integer = digits.substr(0, ilen);
    d.fraction = digits.substr(ilen);
    auto nz = d.integer.find_first_not_of('0');
    d.integer = nz == std::string::npos ? "0" : d.integer.substr(nz);
    bool zero = d.integer == "0" && d.fraction.find_first_not_of('0') == std::string::npos;
    d.negative = value < 0 && !zero;
    return d;
}

std::string fm(double value, int decimals, const char* separator) {
    Decimal d = roundHalfUp(value, decimals);
    // Appended piece by piece: literal + string draws a false -Wrestrict
    // from GCC 12 at -O3.
    std::string out = d.negative ? "-" : "";
    if (d.integer != "0") out += d.integer;
    out += separator;
    out += d.fraction;
    return out;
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

double numeroArmazenado(double value) {
    if (!std::isfinite(value)) return value;
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    double back = value;
    std::from_chars(buf, written.ptr, back);
    return back;
}

} // namespace dispatch
