#pragma once
// Number-to-text masks of the planner files. The database session and the
// workstation both follow the Brazilian settings (decimal comma, thousands
// full stop); rounding is half away from zero on the decimal value, as the
// ERP's database and the workstation's formatter do.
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

} // namespace dispatch
