#pragma once
// Number-to-text masks of the planner files, the one place every layout
// formats a number (PathFind, Roadnet and the generic planner alike). The
// database session and the workstation both follow the Brazilian settings
// (decimal comma, thousands full stop).
//
// Rounding, the same for every mask: half away from zero on the value's
// decimal digits, that is on the value as printed to 15 significant digits,
// the precision the database stores and shows. A double read back from the
// database carries binary noise (8579.5110615 is held as 8579.51106149999…),
// so rounding the binary value would cut a half-way value down;
// reading it as 8579.51106150000 first gives the "8579,511062" that the
// stored value means. Negative values round away from zero as well
// (-0.0000005 -> "-…,000001"), a value that rounds to zero has no sign, and
// a carry runs into the integer part (0.9999995 -> "…1,000000").
#include <string>

namespace dispatch {

// "FM9999999999999D00" with the comma then turned into a full stop: no
// padding, no leading zero below 1 (".50", "-.50"), two decimals.
std::string mascaraD2(double value);
// The same with three decimals ("FM9999999999999D000").
std::string mascaraD3(double value);
// Vehicle capacities: D2's mask with the decimal comma removed, so the text
// holds hundredths without a separator (12000.5 -> "1200050").
std::string mascaraCapacidade(double value);
// ",0.000" on the workstation's settings: 1234.5 -> "1.234,500", 0 -> "0,000".
std::string mascaraMilhar3(double value);
// "000000000.000000" on the workstation's settings: 1234.5 -> "000001234,500000".
std::string mascaraPesoRoteirizador(double value);

// The number itself as the database holds it (15 significant digits), for a
// file that stores numbers rather than text (the Visilog workbooks): a sum
// the embedded engine works out in binary and one the server works out in
// decimals then reach the file as the same number.
double numeroArmazenado(double value);

} // namespace dispatch
