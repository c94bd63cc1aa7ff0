#pragma once
// Excel 97-2003 workbooks: the BIFF8 "Workbook" stream inside a compound file.
#include <string>

namespace spreadsheet {

class Workbook;

// The BIFF8 workbook stream (globals, then one substream per sheet).
std::string buildBiff8Stream(const Workbook& book);

} // namespace spreadsheet
