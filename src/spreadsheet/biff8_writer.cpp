#include "spreadsheet/biff8_writer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "spreadsheet/compound_file.h"
#include "spreadsheet/unicode.h"
#include "spreadsheet/workbook.h"

namespace spreadsheet {
namespace {

// Record types.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kDate1904 = 0x0022;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kStyle = 0x0293;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kExtSst = 0x00FF;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kIndex = 0x020B;
constexpr std::uint16_t kDefColWidth = 0x0055;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kRow = 0x0208;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kDbCell = 0x00D7;
constexpr std::uint16_t kWindow2 = 0x023E;

constexpr std::size_t kMaxRecordData = 8224;
constexpr int kRowsPerBlock = 32;
constexpr std::uint16_t kFirstCustomFormat = 164;
constexpr std::uint16_t kDefaultCellXf = 15;
constexpr std::uint16_t kBoldFont = 5; // font index 4 does not exist in BIFF

class Bytes {
public:
    std::string data;
    void u8(std::uint8_t v) { data += static_cast<char>(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xFF));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    void patch32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    std::size_t size() const { return data.size(); }
};

// Appends one record; returns the stream position of its header.
std::size_t record(std::string& stream, std::uint16_t type, const Bytes& body) {
    std::size_t at = stream.size();
    Bytes header;
    header.u16(type);
    header.u16(static_cast<std::uint16_t>(body.size()));
    stream += header.data;
    stream += body.data;
    return at;
}

bool fitsInByte(const std::u16string& s) {
    for (char16_t c : s)
        if (c > 0xFF) return false;
    return true;
}

// Characters of a BIFF8 string: the compressed form keeps one byte per
// character when every character is below 256.
void appendChars(Bytes& b, const std::u16string& s, bool compressed) {
    for (char16_t c : s) {
        if (compressed)
            b.u8(static_cast<std::uint8_t>(c));
        else
            b.u16(static_cast<std::uint16_t>(c));
    }
}

// XLUnicodeString (16-bit count) or ShortXLUnicodeString (8-bit count).
void appendString(Bytes& b, std::string_view utf8, bool shortCount) {
    std::u16string s = toUtf16(utf8);
    bool compressed = fitsInByte(s);
    if (shortCount)
        b.u8(static_cast<std::uint8_t>(s.size()));
    else
        b.u16(static_cast<std::uint16_t>(s.size()));
    b.u8(compressed ? 0x00 : 0x01);
    appendChars(b, s, compressed);
}

void bof(std::string& stream, std::uint16_t kind) {
    Bytes b;
    b.u16(0x0600);  // BIFF8
    b.u16(kind);    // 0x0005 globals, 0x0010 worksheet
    b.u16(0x0DBB);  // build
    b.u16(0x07CC);  // year
    b.u32(0);       // file history flags
    b.u32(0x0006);  // lowest BIFF version that reads the file
    record(stream, kBof, b);
}

void eof(std::string& stream) { record(stream, kEof, Bytes{}); }

std::uint16_t builtInFormat(const std::string& code) {
    static const std::map<std::string, std::uint16_t> known = {
        {"0", 1}, {"0.00", 2}, {"#,##0", 3}, {"#,##0.00", 4}};
    auto it = known.find(code);
    return it == known.end() ? 0 : it->second;
}

// Workbook-level tables shared by every sheet.
struct Globals {
    std::vector<std::uint16_t> xfOfStyle;                 // style index -> XF index
    std::vector<std::pair<std::uint16_t, std::string>> customFormats;
    std::vector<std::size_t> boundSheetPositions;         // lbPlyPos fields to patch
};

Globals planGlobals(const Workbook& book) {
    Globals g;
    std::map<std::string, std::uint16_t> custom;
    for (const CellFormat& f : book.styles()) {
        g.xfOfStyle.push_back(static_cast<std::uint16_t>(kDefaultCellXf + g.xfOfStyle.size()));
        if (f.numberFormat.empty() || builtInFormat(f.numberFormat) || custom.count(f.numberFormat)) continue;
        auto index = static_cast<std::uint16_t>(kFirstCustomFormat + custom.size());
        custom.emplace(f.numberFormat, index);
        g.customFormats.emplace_back(index, f.numberFormat);
    }
    return g;
}

std::uint16_t formatIndex(const Globals& g, const std::string& code) {
    if (code.empty()) return 0;
    if (auto b = builtInFormat(code)) return b;
    for (const auto& [index, text] : g.customFormats)
        if (text == code) return index;
    return 0;
}

void font(std::string& stream, bool bold) {
    Bytes b;
    b.u16(200);              // 10 points in twips
    b.u16(0);                // no italic, strike-out, outline
    b.u16(0x7FFF);           // automatic colour
    b.u16(bold ? 700 : 400); // weight
    b.u16(0);                // no super/subscript
    b.u8(0);                 // no underline
    b.u8(0);                 // family
    b.u8(0);                 // character set
    b.u8(0);
    appendString(b, "Arial", true);
    record(stream, kFont, b);
}

// One XF. Style XFs have no parent (0xFFF); cell XFs derive from style 0.
void xf(std::string& stream, std::uint16_t fontIndex, std::uint16_t format, bool styleXf) {
    Bytes b;
    b.u16(fontIndex);
    b.u16(format);
    b.u16(styleXf ? 0xFFF5 : 0x0001);   // locked; style flag and parent
    b.u8(0x20);                          // general alignment, bottom
    b.u8(0);                             // no rotation
    b.u16(styleXf ? 0x0000 : 0xFC00);    // cell XFs carry all their attributes
    b.u32(0);                            // no borders
    b.u32(0);                            // no border colours, no fill
    b.u16(0x20C0);                       // system window colours
    record(stream, kXf, b);
}

// The shared string table, split into CONTINUE records; a string's header
// never splits and a split inside the characters repeats the form byte.
void sharedStrings(std::string& stream, const Workbook& book) {
    const auto& strings = book.strings();
    const std::size_t perBucket = std::max<std::size_t>(8, strings.size() / 128 + 1);
    std::vector<std::pair<std::uint32_t, std::uint16_t>> buckets;

    Bytes body;
    body.u32(static_cast<std::uint32_t>(book.textCellCount()));
    body.u32(static_cast<std::uint32_t>(strings.size()));
    std::uint16_t type = kSst;
    auto flush = [&](std::uint16_t next) {
        record(stream, type, body);
        body.data.clear();
        type = next;
    };
    for (std::size_t i = 0; i < strings.size(); ++i) {
        std::u16string s = toUtf16(strings[i]);
        bool compressed = fitsInByte(s);
        std::size_t charSize = compressed ? 1 : 2;
        if (body.size() + 3 + charSize > kMaxRecordData) flush(kContinue);
        if (i % perBucket == 0)
            buckets.emplace_back(static_cast<std::uint32_t>(stream.size() + 4 + body.size()),
                                 static_cast<std::uint16_t>(4 + body.size()));
        body.u16(static_cast<std::uint16_t>(s.size()));
        body.u8(compressed ? 0x00 : 0x01);
        std::size_t done = 0;
        while (done < s.size()) {
            std::size_t room = (kMaxRecordData - body.size()) / charSize;
            if (room == 0) {
                flush(kContinue);
                body.u8(compressed ? 0x00 : 0x01);
                continue;
            }
            std::size_t n = std::min(room, s.size() - done);
            appendChars(body, s.substr(done, n), compressed);
            done += n;
        }
    }
    flush(kContinue);

    Bytes ext;
    ext.u16(static_cast<std::uint16_t>(perBucket));
    for (const auto& [position, offset] : buckets) {
        ext.u32(position);
        ext.u16(offset);
        ext.u16(0);
    }
    record(stream, kExtSst, ext);
}

Globals writeGlobals(std::string& stream, const Workbook& book) {
    Globals g = planGlobals(book);
    bof(stream, 0x0005);

    Bytes codePage;
    codePage.u16(1200); // UTF-16
    record(stream, kCodePage, codePage);

    Bytes window;
    window.u16(0);       // position
    window.u16(0);
    window.u16(0x3A5C);  // size
    window.u16(0x23BE);
    window.u16(0x0038);  // scroll bars and sheet tabs shown
    window.u16(0);       // active sheet
    window.u16(0);       // first visible tab
    window.u16(1);       // selected tabs
    window.u16(0x0258);  // tab bar width ratio
    record(stream, kWindow1, window);

    Bytes date1904;
    date1904.u16(0); // 1900 date system
    record(stream, kDate1904, date1904);

    for (int i = 0; i < 4; ++i) font(stream, false);
    font(stream, true);

    for (const auto& [index, code] : g.customFormats) {
        Bytes b;
        b.u16(index);
        appendString(b, code, false);
        record(stream, kFormat, b);
    }

    // Sixteen style XFs (the Normal style and Excel's built-in ones), then
    // one cell XF per cell format, the first being the default cell XF 15.
    for (int i = 0; i < 15; ++i) xf(stream, 0, 0, true);
    for (const CellFormat& f : book.styles())
        xf(stream, f.bold ? kBoldFont : 0, formatIndex(g, f.numberFormat), false);

    Bytes style;
    style.u16(0x8000); // built-in style on XF 0
    style.u8(0);       // Normal
    style.u8(0xFF);
    record(stream, kStyle, style);

    for (const auto& sheet : book.sheets()) {
        Bytes b;
        b.u32(0); // patched once the sheet's position is known
        b.u8(0);  // visible
        b.u8(0);  // worksheet
        appendString(b, sheet->name(), true);
        std::size_t at = record(stream, kBoundSheet, b);
        g.boundSheetPositions.push_back(at + 4);
    }

    sharedStrings(stream, book);
    eof(stream);
    return g;
}

// Excel's ColumnWidth counts digit widths of the default font (7 pixels for
// Arial 10) plus 5 pixels of padding; the file stores 1/256 of a digit.
std::uint16_t columnUnits(double characters) {
    double pixels = characters < 1 ? std::floor(characters * 12 + 0.5) : std::floor(characters * 7 + 0.5) + 5;
    return static_cast<std::uint16_t>(std::min(65535.0, std::floor(pixels * 256 / 7)));
}

void cellRecord(std::string& stream, std::uint16_t row, const Cell& c, const Globals& g) {
    Bytes b;
    b.u16(row);
    b.u16(c.column);
    b.u16(g.xfOfStyle[c.style]);
    if (c.type == Cell::Type::Text) {
        b.u32(c.text);
        record(stream, kLabelSst, b);
        return;
    }
    // Whole numbers that fit 30 bits go as the shorter RK record.
    double v = c.number;
    if (v == std::floor(v) && v >= -536870912.0 && v <= 536870911.0 && !(v == 0 && std::signbit(v))) {
        auto i = static_cast<std::int32_t>(v);
        b.u32(static_cast<std::uint32_t>(i) << 2 | 0x2u);
        record(stream, kRk, b);
        return;
    }
    b.f64(v);
    record(stream, kNumber, b);
}

void writeSheet(std::string& stream, const Sheet& sheet, const Globals& g, bool active) {
    const auto& rows = sheet.rows();
    int firstRow = -1;
    int lastRow = -1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].cells.empty()) continue;
        if (firstRow < 0) firstRow = static_cast<int>(r);
        lastRow = static_cast<int>(r);
    }
    int firstCol = 0;
    int lastCol = -1;
    if (firstRow >= 0) {
        firstCol = 255;
        for (const auto& row : rows) {
            if (row.cells.empty()) continue;
            firstCol = std::min<int>(firstCol, row.cells.front().column);
            lastCol = std::max<int>(lastCol, row.cells.back().column);
        }
    }
    std::vector<int> blocks; // block numbers holding at least one cell
    for (int r = firstRow; r >= 0 && r <= lastRow; ++r)
        if (!rows[static_cast<std::size_t>(r)].cells.empty() && (blocks.empty() || blocks.back() != r / kRowsPerBlock))
            blocks.push_back(r / kRowsPerBlock);

    bof(stream, 0x0010);

    Bytes index;
    index.u32(0);
    index.u32(firstRow < 0 ? 0 : static_cast<std::uint32_t>(firstRow));
    index.u32(firstRow < 0 ? 0 : static_cast<std::uint32_t>(lastRow + 1));
    index.u32(0); // DefColWidth position, patched
    for (std::size_t i = 0; i < blocks.size(); ++i) index.u32(0); // DBCell positions, patched
    std::size_t indexAt = record(stream, kIndex, index) + 4;

    Bytes defColWidth;
    defColWidth.u16(8);
    std::size_t defColWidthAt = record(stream, kDefColWidth, defColWidth);
    Bytes patch;
    patch.data = stream.substr(indexAt, index.size());
    patch.patch32(12, static_cast<std::uint32_t>(defColWidthAt));

    for (const auto& [column, width] : sheet.columnWidths()) {
        Bytes b;
        b.u16(static_cast<std::uint16_t>(column));
        b.u16(static_cast<std::uint16_t>(column));
        b.u16(columnUnits(width));
        b.u16(kDefaultCellXf);
        b.u16(0x0002); // width set by the user
        b.u16(0);
        record(stream, kColInfo, b);
    }

    Bytes dim;
    dim.u32(firstRow < 0 ? 0 : static_cast<std::uint32_t>(firstRow));
    dim.u32(firstRow < 0 ? 0 : static_cast<std::uint32_t>(lastRow + 1));
    dim.u16(static_cast<std::uint16_t>(firstRow < 0 ? 0 : firstCol));
    dim.u16(static_cast<std::uint16_t>(firstRow < 0 ? 0 : lastCol + 1));
    dim.u16(0);
    record(stream, kDimensions, dim);

    for (std::size_t bi = 0; bi < blocks.size(); ++bi) {
        int from = blocks[bi] * kRowsPerBlock;
        int to = std::min(lastRow, from + kRowsPerBlock - 1);
        std::size_t firstRowRecord = stream.size();
        std::vector<int> present;
        for (int r = from; r <= to; ++r) {
            const auto& cells = rows[static_cast<std::size_t>(r)].cells;
            if (cells.empty()) continue;
            present.push_back(r);
            Bytes b;
            b.u16(static_cast<std::uint16_t>(r));
            b.u16(cells.front().column);
            b.u16(static_cast<std::uint16_t>(cells.back().column + 1));
            b.u16(0x00FF);  // default height
            b.u16(0);
            b.u16(0);
            b.u16(0x0100);  // flags (the reserved bit that must be set)
            b.u16(kDefaultCellXf);
            record(stream, kRow, b);
        }
        std::vector<std::size_t> firstCells;
        for (int r : present) {
            firstCells.push_back(stream.size());
            for (const Cell& c : rows[static_cast<std::size_t>(r)].cells)
                cellRecord(stream, static_cast<std::uint16_t>(r), c, g);
        }
        Bytes db;
        std::size_t dbCellAt = stream.size();
        db.u32(static_cast<std::uint32_t>(dbCellAt - firstRowRecord));
        std::size_t previous = firstRowRecord + 20; // the end of the first Row record
        for (std::size_t at : firstCells) {
            db.u16(static_cast<std::uint16_t>(at - previous));
            previous = at;
        }
        record(stream, kDbCell, db);
        patch.patch32(16 + 4 * bi, static_cast<std::uint32_t>(dbCellAt));
    }
    stream.replace(indexAt, patch.size(), patch.data);

    Bytes window;
    // Grid, headers, zeros and outline symbols shown; the first sheet is
    // the selected and displayed one.
    window.u16(active ? 0x06B6 : 0x00B6);
    window.u16(0);
    window.u16(0);
    window.u16(64);     // automatic grid colour
    window.u16(0);
    window.u16(0);
    window.u16(0);
    window.u16(0);
    window.u16(0);
    record(stream, kWindow2, window);
    eof(stream);
}

} // namespace

std::string buildBiff8Stream(const Workbook& book) {
    std::string stream;
    Globals g = writeGlobals(stream, book);
    for (std::size_t i = 0; i < book.sheets().size(); ++i) {
        Bytes position;
        position.u32(static_cast<std::uint32_t>(stream.size()));
        stream.replace(g.boundSheetPositions[i], 4, position.data);
        writeSheet(stream, *book.sheets()[i], g, i == 0);
    }
    return stream;
}

} // namespace spreadsheet
