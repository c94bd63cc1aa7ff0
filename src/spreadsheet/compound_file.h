#pragma once
// Compound File Binary container (version 3, 512-byte sectors) holding one
// stream under the root storage, as an .xls file holds its "Workbook".
#include <string>
#include <string_view>

namespace spreadsheet {

// The whole file image. Streams under 4096 bytes go to the mini stream;
// larger ones take as many FAT sectors as needed, chained through extra
// DIFAT sectors beyond the 109 the header lists.
std::string buildCompoundFile(std::u16string_view streamName, std::string_view stream);

} // namespace spreadsheet
