#pragma once
// What the user sees: numbers and dates written with the workstation's
// Brazilian settings (decimal comma, thousands full stop, "dd/mm/yyyy").
// The grids, the print preview and the spreadsheet export all use these, so
// a value reads the same everywhere.
#include <string>
#include <string_view>

#include "database/value.h"

namespace console::format {

// A number through a display mask of the grids ("##,##0.00", "##,##0",
// "0.000"): a ',' in the mask asks for thousands separators, the digits
// after '.' give the decimals. Halves round away from zero.
std::string number(double value, std::string_view mask);

// A number without a mask: as many decimals as it has, decimal comma, no
// thousands separator (how an unformatted numeric grid cell reads).
std::string plainNumber(double value);

// "dd/mm/yyyy", with " hh:mm:ss" when the time is not midnight.
std::string dateTime(const db::DateTime& value);

// The text a grid cell shows for a value: masked numbers, dates as above,
// texts as they are, null as empty. Texts that hold an ISO date-time (how
// the engine returns dates) read as dates.
std::string cell(const db::Value& value, std::string_view mask = {});

} // namespace console::format
