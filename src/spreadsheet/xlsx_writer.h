#pragma once
// Office Open XML workbooks through libxlsxwriter.
#include <string>

namespace spreadsheet {

class Workbook;

// Writes the .xlsx file; throws Error with the cause on failure.
void writeXlsx(const Workbook& book, const std::string& path);

} // namespace spreadsheet
