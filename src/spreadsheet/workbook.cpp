/*
 * Keeps the cells of each sheet in rows sorted by column, and turns the finished workbook into
 * file bytes. Sheets store only indexes for texts and styles; the tables behind them, and the
 * count of text cells, belong to the workbook and are shared by its sheets. Saving needs at least
 * one sheet, builds the whole content in memory and then hands it to the file system layer.
 */
#include "spreadsheet/workbook.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/text.h"
#include "dispatch/arquivo_remessa.h"
#include "spreadsheet/biff8_writer.h"
#include "spreadsheet/compound_file.h"
#include "spreadsheet/unicode.h"
#include "spreadsheet/xlsx_writer.h"

namespace spreadsheet {
namespace {

constexpr std::size_t kMaxCellText = 32767;
constexpr std::size_t kMaxSheetName = 31;

} // namespace

// ---- Sheet ----

void Sheet::checkPosition(int row, int column) const {
    if (row < 0 || row >= book_->maxRows() || column < 0 || column >= book_->maxColumns())
        throw Error("Célula fora dos limites da planilha (linha " + std::to_string(row + 1) + ", coluna " +
                    std::to_string(column + 1) + ").");
}

// Returns the cell to fill in, creating it if needed. Use the reference at once, since a later
// insertion can move the cells.
Cell& Sheet::place(int row, int column) {
    checkPosition(row, column);
    if (static_cast<std::size_t>(row) >= rows_.size()) rows_.resize(static_cast<std::size_t>(row) + 1);
    auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    auto col = static_cast<std::uint16_t>(column);
    // Writing from left to right ends here, with no search.
    if (cells.empty() || cells.back().column < col) {
        cells.push_back(Cell{});
        cells.back().column = col;
        return cells.back();
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), col,
                               [](const Cell& c, std::uint16_t k) { return c.column < k; });
    if (it != cells.end() && it->column == col) {
        // The caller is about to overwrite this cell, so its text leaves the count now; writeText
        // adds one back, writeNumber does not.
        if (it->type == Cell::Type::Text) --book_->textCells_;
        return *it;
    }
    it = cells.insert(it, Cell{});
    it->column = col;
    return *it;
}

// Also serves writeText for empty text. An absent cell is no error, but a position outside the
// limits is.
void Sheet::erase(int row, int column) {
    checkPosition(row, column);
    if (static_cast<std::size_t>(row) >= rows_.size()) return;
    auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    auto it = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.column == column; });
    if (it == cells.end()) return;
    if (it->type == Cell::Type::Text) --book_->textCells_;
    cells.erase(it);
}

void Sheet::setColumnWidth(int column, double characters) {
    checkPosition(0, column);
    if (!std::isfinite(characters) || characters < 0 || characters > 255)
        throw Error("Largura de coluna inválida: " + std::to_string(characters) + ".");
    widths_[column] = characters;
}

void Sheet::writeText(int row, int column, std::string_view utf8, const CellFormat& format) {
    if (utf8.empty()) {
        erase(row, column);
        return;
    }
    std::string text = normalizeUtf8(utf8, kMaxCellText);
    // Style and text are interned before the cell is touched, so running out of styles leaves the
    // old cell and the text count as they were.
    std::uint16_t style = book_->internStyle(format);
    std::uint32_t index = book_->internText(std::move(text));
    Cell& c = place(row, column);
    c.type = Cell::Type::Text;
    c.style = style;
    c.text = index;
    c.number = 0;
    // Counts cells, not distinct texts: the same text in three cells adds 3 here but one entry to
    // the string table.
    ++book_->textCells_;
}

void Sheet::writeNumber(int row, int column, double value, const CellFormat& format) {
    if (!std::isfinite(value)) throw Error("Valor numérico inválido para a planilha.");
    std::uint16_t style = book_->internStyle(format);
    Cell& c = place(row, column);
    c.type = Cell::Type::Number;
    c.style = style;
    c.number = value;
}

void Sheet::writeDate(int row, int column, const db::DateTime& value, const CellFormat& format) {
    // Excel counts 1900-01-01 as day 1 and keeps a 29 February 1900 that
    // never was, so its serials match ours from 1 March 1900 on.
    double serial = value.dayNumber();
    // 28 February 1900 is our day 60 and becomes serial 59, while 1 March stays at 61. Our day 1
    // becomes 0, which has no Excel date, so it is written as text.
    if (serial < 61) serial -= 1;
    if (serial < 1) {
        writeText(row, column, value.toBrazilianDate());
        return;
    }
    writeNumber(row, column, serial, format);
}

// ---- Workbook ----

Workbook::Workbook(FileFormat format) : format_(format) { styles_.push_back(CellFormat{}); }
Workbook::~Workbook() = default;

int Workbook::maxRows() const { return format_ == FileFormat::Xls ? 65536 : 1048576; }
int Workbook::maxColumns() const { return format_ == FileFormat::Xls ? 256 : 16384; }

Sheet& Workbook::addSheet(std::string_view name) {
    // Allowing one unit over the limit keeps a name of 32 units whole, so the length test refuses
    // it. Comparing with the original name refuses anything normalization had to change.
    std::string clean = normalizeUtf8(name, kMaxSheetName + 1);
    if (clean.empty() || toUtf16(clean).size() > kMaxSheetName || clean != name)
        throw Error("Nome de planilha inválido: \"" + std::string(name) + "\".");
    if (clean.find_first_of("[]:*?/\\") != std::string::npos || clean.front() == '\'' || clean.back() == '\'')
        throw Error("Nome de planilha inválido: \"" + clean + "\".");
    for (const auto& s : sheets_)
        if (common::equalsIgnoringCase(s->name(), clean))
            throw Error("Já existe uma planilha com o nome \"" + clean + "\".");
    if (sheets_.size() >= 255) throw Error("Planilhas demais numa pasta de trabalho.");
    sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(*this, clean)));
    // The sheet lives behind its own pointer, so this reference stays valid when more sheets are
    // added.
    return *sheets_.back();
}

// Equal texts share one index: "A", "B", "A" give 0, 1, 0. Entries stay in the table even after
// their cells are erased or overwritten.
std::uint32_t Workbook::internText(std::string utf8) {
    auto it = stringIndex_.find(utf8);
    if (it != stringIndex_.end()) return it->second;
    auto index = static_cast<std::uint32_t>(strings_.size());
    // The copy must come before the move below, which gives the text away to the index.
    strings_.push_back(utf8);
    stringIndex_.emplace(std::move(utf8), index);
    return index;
}

// A linear search; once the table is full, formats already in it can still be used.
std::uint16_t Workbook::internStyle(const CellFormat& format) {
    for (std::size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i] == format) return static_cast<std::uint16_t>(i);
    // The .xls XF table holds 4050 entries past the 16 built-in ones.
    if (styles_.size() >= 4000) throw Error("Formatos de célula demais numa pasta de trabalho.");
    styles_.push_back(format);
    return static_cast<std::uint16_t>(styles_.size() - 1);
}

void Workbook::save(const std::string& path) const { save(path, dispatch::sistemaArquivosLocal()); }

void Workbook::save(const std::string& path, dispatch::SistemaArquivos& arquivos) const {
    if (sheets_.empty()) throw Error("A pasta de trabalho não tem planilhas.");
    const std::string falha = "Não foi possível gravar a planilha " + path + ": ";
    // std::system_error derives from std::runtime_error, so its handler has to come first.
    // Building the contents inside the block gives its runtime errors the same prefix.
    try {
        dispatch::gravarArquivoInteiro(arquivos, path, contents());
    } catch (const std::system_error& e) {
        // The system's reason alone: the path named is the one the user chose,
        // not the temporary name the refusal came on.
        throw Error(falha + e.code().message());
    } catch (const std::runtime_error& e) {
        throw Error(falha + e.what());
    }
}

std::string Workbook::contents() const {
    if (sheets_.empty()) throw Error("A pasta de trabalho não tem planilhas.");
    if (format_ == FileFormat::Xls) return buildCompoundFile(u"Workbook", buildBiff8Stream(*this));
    // The .xlsx library writes only to a path: a private file of the
    // temporary folder, read back and removed.
    std::string modelo = (std::filesystem::temp_directory_path() / "planilha-XXXXXX").string();
    // mkstemp creates the file and writes its real name over the X's in modelo. The descriptor is
    // not needed, because the writer opens the file by path.
    int fd = ::mkstemp(modelo.data());
    if (fd < 0) throw Error(std::strerror(errno));
    ::close(fd);
    // Removes the temporary file on return and on exceptions alike. Being declared before the
    // input stream, it is destroyed after the stream has closed.
    struct Remover {
        std::string path;
        ~Remover() { ::unlink(path.c_str()); }
    } remover{modelo};
    writeXlsx(*this, modelo);
    std::ifstream in(modelo, std::ios::binary);
    // Without the extra parentheses this line would declare a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened ends up here; EIO stands in when errno holds no reason.
    if (!in.good() && !in.eof()) throw Error(std::strerror(errno ? errno : EIO));
    return bytes;
}

// Case does not matter, so "a.Xlsx" is accepted; a path without an extension is refused like an
// unknown one.
FileFormat formatForPath(const std::string& path) {
    const std::string ext = common::upperAscii(std::filesystem::path(path).extension().string());
    if (ext == ".XLS") return FileFormat::Xls;
    if (ext == ".XLSX") return FileFormat::Xlsx;
    throw Error("Extensão de arquivo não suportada!");
}

} // namespace spreadsheet
