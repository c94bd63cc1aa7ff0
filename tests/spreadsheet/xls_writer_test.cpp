// The .xls writer checked through an independent reader
// (Spreadsheet::ParseExcel): what another program sees in our files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "spreadsheet/workbook.h"
#include "support/scratch_dir.h"
#include "support/xls_dump.h"

namespace {

using spreadsheet::CellFormat;
using spreadsheet::FileFormat;
using spreadsheet::Workbook;
using testsupport::readXls;

// A format is a number pattern and a bold flag; an empty pattern leaves the number format at its
// default.
const CellFormat kBold{"", true};
const CellFormat kMoney{"#,##0.00", false};
const CellFormat kWhole{"#,##0", false};

class XlsWriter : public ::testing::Test {
protected:
    // Each test writes into a scratch folder of its own, so file names may repeat between tests.
    testsupport::ScratchDir dir;
};

// Writes one cell of each kind, saves, and compares what the reader finds: value, type, format,
// bold and column width. Rows and columns count from zero on both sides.
TEST_F(XlsWriter, CellsWidthsAndFormatsReadBack) {
    Workbook book(FileFormat::Xls);
    auto& s = book.addSheet("Pedidos_xls");
    s.setColumnWidth(0, 12);
    s.setColumnWidth(1, 7);
    // Columns 2 and 3 are skipped, so the widths are not one unbroken run, and the reader must
    // report none for column 2.
    s.setColumnWidth(4, 26);
    s.writeText(0, 0, "Documento", kBold);
    s.writeText(0, 1, "Nome", kBold);
    s.writeText(1, 0, "Ação Comércio São João ÇÃÕÂÊÔÁÉÍÓÚÜ àèìòù ñ");
    s.writeText(1, 1, "Łódź € 東京");            // beyond Latin-1: stored as UTF-16
    s.writeNumber(1, 2, 42);                     // whole number (RK record)
    s.writeNumber(1, 3, 1234.5, kMoney);
    s.writeDate(1, 4, db::DateTime::fromParts(2024, 12, 13));
    // The whole numbers in an RK record have 30 bits and end at 536870911, so 1e12 has to be
    // stored as a full double.
    s.writeNumber(1, 5, 1e12, kWhole);           // whole but too large for RK
    s.writeNumber(1, 6, -0.25);
    s.writeText(1, 7, "");                       // an empty text leaves the cell empty
    s.writeText(2, 0, "sobrescrito");
    s.writeNumber(2, 0, 7);                      // the last write wins
    std::string path = dir.file("a.xls");
    book.save(path);

    auto sheets = readXls(path);
    // An ASSERT, because the next line takes a reference to the first sheet.
    ASSERT_EQ(sheets.size(), 1u);
    const auto& r = sheets[0];
    EXPECT_EQ(r.name, "Pedidos_xls");
    EXPECT_EQ(r.widths.at(0), 12);
    EXPECT_EQ(r.widths.at(1), 7);
    EXPECT_EQ(r.widths.at(4), 26);
    EXPECT_EQ(r.widths.count(2), 0u);

    ASSERT_TRUE(r.cell(0, 0));
    EXPECT_EQ(r.cell(0, 0)->value, "Documento");
    EXPECT_TRUE(r.cell(0, 0)->bold);
    EXPECT_EQ(r.cell(1, 0)->value, "Ação Comércio São João ÇÃÕÂÊÔÁÉÍÓÚÜ àèìòù ñ");
    EXPECT_FALSE(r.cell(1, 0)->bold);
    EXPECT_EQ(r.cell(1, 1)->value, "Łódź € 東京");
    EXPECT_EQ(r.cell(1, 2)->type, "Numeric");
    EXPECT_EQ(r.cell(1, 2)->value.get<double>(), 42);
    EXPECT_EQ(r.cell(1, 3)->value.get<double>(), 1234.5);
    EXPECT_EQ(r.cell(1, 3)->format, "#,##0.00");
    EXPECT_EQ(r.cell(1, 4)->type, "Date");
    // 1 January 2024 is day 45292 and 13 December comes 347 days later in that leap year, which
    // gives 45639.
    EXPECT_EQ(r.cell(1, 4)->value.get<double>(), 45639); // Excel's serial of 13/12/2024
    // No format was passed to writeDate(), so this pattern is its default. Without a date pattern
    // the reader would show a plain number.
    EXPECT_EQ(r.cell(1, 4)->format, "dd/mm/yyyy");
    EXPECT_EQ(r.cell(1, 4)->shown, "13/12/2024");
    EXPECT_EQ(r.cell(1, 5)->value.get<double>(), 1e12);
    EXPECT_EQ(r.cell(1, 5)->format, "#,##0");
    EXPECT_EQ(r.cell(1, 6)->value.get<double>(), -0.25);
    // The reader gives a null pointer for a cell that is not in the file, which differs from a
    // cell holding an empty text.
    EXPECT_EQ(r.cell(1, 7), nullptr);
    // The type is checked too: the number written later must replace the earlier text altogether,
    // not leave two records for one cell.
    EXPECT_EQ(r.cell(2, 0)->type, "Numeric");
    EXPECT_EQ(r.cell(2, 0)->value.get<double>(), 7);
    EXPECT_EQ(r.lastRow, 2);
}

TEST_F(XlsWriter, SeveralSheetsKeepTheirOrderAndContents) {
    Workbook book(FileFormat::Xls);
    for (std::string name : {"Clientes_xls", "Pedidos_xls", "Vazia"}) book.addSheet(name);
    // sheets() keeps the order in which the sheets were added, so the index follows the list
    // above.
    book.sheets()[0]->writeText(0, 0, "cliente");
    book.sheets()[1]->writeText(3, 9, "pedido");
    book.sheets()[1]->writeText(5, 0, "cliente"); // shared string used by two sheets
    std::string path = dir.file("b.xls");
    book.save(path);

    auto sheets = readXls(path);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].name, "Clientes_xls");
    EXPECT_EQ(sheets[1].name, "Pedidos_xls");
    EXPECT_EQ(sheets[2].name, "Vazia");
    EXPECT_EQ(sheets[0].cell(0, 0)->value, "cliente");
    EXPECT_EQ(sheets[1].cell(3, 9)->value, "pedido");
    EXPECT_EQ(sheets[1].cell(5, 0)->value, "cliente");
    // A sheet nobody wrote to is still saved and keeps its place.
    EXPECT_TRUE(sheets[2].cells.empty());
}

// Long texts cross the 8224-byte record limit of the shared string table in
// both the 8-bit and the UTF-16 form; the longest cell text is 32767 characters.
TEST_F(XlsWriter, LongTextsSurviveContinueRecords) {
    // The text of a case is unit repeated repeat times; expectedChars is how many characters of it
    // should come back.
    struct Case { std::string unit; std::size_t repeat; std::size_t expectedChars; };
    const Case cases[] = {
        {"á", 9000, 9000},        // compressed, splits across records
        {"€", 9000, 9000},        // UTF-16, splits across records
        {"x", 40000, 32767},      // cut to what a cell holds
        {"ç€", 20000, 32767},
    };
    Workbook book(FileFormat::Xls);
    auto& s = book.addSheet("Textos");
    // The 300 short texts add up to 10240 characters, more than one record holds, so small strings
    // meet a record end too. Their lengths vary from row to row, which moves the place where each
    // one starts.
    for (int i = 0; i < 300; ++i) s.writeText(i, 1, "filler " + std::to_string(i) + std::string(i % 50, 'z'));
    std::vector<std::string> expected;
    int row = 0;
    for (const auto& c : cases) {
        std::string text;
        for (std::size_t i = 0; i < c.repeat; ++i) text += c.unit;
        s.writeText(row++, 0, text);
        std::u16string u16;
        std::string cut;
        // expected text: the first expectedChars characters
        std::size_t chars = 0;
        // Builds the expected text by counting characters, not bytes. For the last case the limit
        // of 32767 is odd, so the cut falls inside a pair and the text ends in "ç" without its
        // "€".
        for (std::size_t i = 0; i < text.size() && chars < c.expectedChars;) {
            // The first byte of a UTF-8 character tells its length: "x" is below 0x80 and takes
            // one byte, "ç" starts with 0xC3 and takes two, "€" starts with 0xE2 and takes three.
            // Characters of four bytes are not handled, so a new case must not use them.
            std::size_t len = (static_cast<unsigned char>(text[i]) < 0x80) ? 1
                              : (static_cast<unsigned char>(text[i]) < 0xE0) ? 2 : 3;
            cut += text.substr(i, len);
            i += len;
            ++chars;
        }
        expected.push_back(cut);
    }
    std::string path = dir.file("c.xls");
    book.save(path);

    auto sheets = readXls(path);
    ASSERT_EQ(sheets.size(), 1u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Compared without printing: the texts run to tens of thousands of characters.
        std::string got = sheets[0].cell(static_cast<int>(i), 0)->value.get<std::string>();
        // The size is compared apart from the content, so a failure at least shows how much was
        // lost or added.
        EXPECT_EQ(got.size(), expected[i].size()) << "case " << i;
        EXPECT_TRUE(got == expected[i]) << "case " << i;
    }
    // The short texts must survive as well: one wrong step at a record end would shift the strings
    // that follow it.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(sheets[0].cell(i, 1)->value, "filler " + std::to_string(i) + std::string(i % 50, 'z'));
}

// 20000 rows with long distinct texts make a file well past the 109 FAT
// sectors the header can list (about 7 MB), so the container needs DIFAT
// sectors, and the string table runs through about a thousand CONTINUE records.
TEST_F(XlsWriter, LargeSheetStillParses) {
    Workbook book(FileFormat::Xls);
    auto& s = book.addSheet("Grande");
    const int rows = 20000;
    // The row number makes every text different, so the shared string table cannot merge them and
    // the file grows as intended. The same function gives the expected text later, which saves
    // keeping 20000 strings.
    auto text = [](int r) {
        return "Cliente número " + std::to_string(r) + " da Avenida das Flores " + std::string(330, 'a' + r % 26);
    };
    for (int r = 0; r < rows; ++r) {
        // The 330 repeated letters make up most of each text; 20000 such rows come to more than 7
        // million characters.
        s.writeText(r, 0, text(r));
        s.writeNumber(r, 1, r * 0.5 + 0.125, kMoney);
    }
    std::string path = dir.file("grande.xls");
    book.save(path);
    // A FAT sector of 512 bytes holds 128 entries of four bytes, and each entry covers one sector
    // of 512 bytes. With 109 FAT sectors that is 7143424 bytes, so a larger file proves that the
    // header's list was not enough.
    EXPECT_GT(std::filesystem::file_size(path), 512u * 128 * 109);

    auto sheets = readXls(path);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].lastRow, rows - 1);
    // Two cells per row, 40000 in all: none lost and none doubled.
    EXPECT_EQ(sheets[0].cells.size(), static_cast<std::size_t>(rows) * 2);
    // The first two rows, one from the middle and the last one stand for the rest.
    for (int r : {0, 1, 12345, 19999}) {
        EXPECT_TRUE(sheets[0].cell(r, 0)->value == text(r)) << r;
        // Halves and eighths are exact in binary, so the doubles can be compared for equality: row
        // 12345 gives 6172.625.
        EXPECT_EQ(sheets[0].cell(r, 1)->value.get<double>(), r * 0.5 + 0.125);
    }
}

TEST(WorkbookRules, SheetNamesFollowExcelRules) {
    // One name for each rule: no name, 39 characters where 31 are allowed, a character that is not
    // permitted, and an apostrophe at the ends.
    const char* bad[] = {"", "Nome com mais de trinta e um caracteres", "a/b", "a:b", "[x]", "a?b", "a*b", "a\\b",
                         "'aspas'"};
    for (const char* name : bad) {
        // A new workbook for each name, so a refusal can only come from the name and not from a
        // sheet added before.
        Workbook book(FileFormat::Xls);
        EXPECT_THROW(book.addSheet(name), spreadsheet::Error) << name;
    }
    Workbook book(FileFormat::Xls);
    book.addSheet("Pedidos");
    // Names that differ only in case count as the same sheet.
    EXPECT_THROW(book.addSheet("PEDIDOS"), spreadsheet::Error);
    // This name has exactly 31 characters but 34 bytes in UTF-8, so the length must be counted in
    // characters.
    EXPECT_NO_THROW(book.addSheet("Não Ção 31 caracteres exatos..."));
}

TEST(WorkbookRules, LimitsDependOnTheFormat) {
    Workbook xls(FileFormat::Xls);
    auto& a = xls.addSheet("A");
    // The last cell of the old format: 65536 rows and 256 columns, counted from zero. One step
    // further in either direction is refused, and so is a negative index.
    EXPECT_NO_THROW(a.writeNumber(65535, 255, 1));
    EXPECT_THROW(a.writeNumber(65536, 0, 1), spreadsheet::Error);
    EXPECT_THROW(a.writeNumber(0, 256, 1), spreadsheet::Error);
    EXPECT_THROW(a.writeNumber(-1, 0, 1), spreadsheet::Error);
    Workbook xlsx(FileFormat::Xlsx);
    auto& b = xlsx.addSheet("B");
    // The row and the column that the old format refused are both accepted here in one cell.
    EXPECT_NO_THROW(b.writeNumber(65536, 256, 1));
}

// The extension alone decides, in any mix of upper and lower case. "/x/xls" has no dot, so its
// last part is a file name and not an extension.
TEST(WorkbookRules, FormatForPathByExtension) {
    EXPECT_EQ(spreadsheet::formatForPath("/x/a.xls"), FileFormat::Xls);
    EXPECT_EQ(spreadsheet::formatForPath("/x/a.XlSx"), FileFormat::Xlsx);
    for (const char* p : {"/x/a.Null", "/x/a", "/x/a.csv", "/x/xls"}) {
        try {
            spreadsheet::formatForPath(p);
            ADD_FAILURE() << p;
        } catch (const spreadsheet::Error& e) {
            EXPECT_STREQ(e.what(), "Extensão de arquivo não suportada!");
        }
    }
}

TEST_F(XlsWriter, FailedSaveNamesThePathAndLeavesNothing) {
    // Both formats are tried with the same path. The format comes from the constructor, so the
    // .xls ending does not matter to save().
    for (auto format : {FileFormat::Xls, FileFormat::Xlsx}) {
        Workbook book(format);
        book.addSheet("A").writeText(0, 0, "x");
        // A regular file where a folder should be: fails even for root.
        std::ofstream(dir.file("arquivo")) << "x";
        // The path goes through the regular file just written, as if it were a folder, so the
        // output cannot be created.
        std::string path = dir.file("arquivo") + "/saida.xls";
        try {
            book.save(path);
            ADD_FAILURE() << "saved";
        } catch (const spreadsheet::Error& e) {
            // The message must contain the whole path, so the user knows which file could not be
            // written.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // The only entry left in the folder is the blocking file itself, so neither attempt left a
    // partial or temporary file there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    Workbook empty(FileFormat::Xls);
    // A workbook without sheets cannot be saved, even to a path that would work.
    EXPECT_THROW(empty.save(dir.file("vazia.xls")), spreadsheet::Error);
}

TEST_F(XlsWriter, SaveReplacesAnExistingFile) {
    std::string path = dir.file("d.xls");
    // The old content is not a spreadsheet at all. The reader finding one proper sheet shows that
    // it was replaced and not added to.
    std::ofstream(path) << "old contents";
    Workbook book(FileFormat::Xls);
    book.addSheet("Nova").writeText(0, 0, "novo");
    book.save(path);
    auto sheets = readXls(path);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].cell(0, 0)->value, "novo");
}

// Needs the program on the machine and is skipped elsewhere. It covers what the reader cannot
// tell: whether a full office program opens the file and shows the date as a date.
TEST_F(XlsWriter, OpensInLibreOffice) {
    const char* candidates[] = {"/usr/bin/soffice", "/usr/bin/libreoffice", "/usr/lib/libreoffice/program/soffice"};
    std::string office;
    for (const char* c : candidates)
        if (std::filesystem::exists(c)) office = c;
    if (office.empty()) GTEST_SKIP() << "LibreOffice is not installed";
    Workbook book(FileFormat::Xls);
    auto& s = book.addSheet("Pedidos_xls");
    s.writeText(0, 0, "Ação");
    s.writeNumber(0, 1, 1234.5, kMoney);
    s.writeDate(0, 2, db::DateTime::fromParts(2024, 12, 13));
    std::string path = dir.file("lo.xls");
    book.save(path);
    // The converter names its output after the input, so lo.xls becomes lo.csv in the folder given
    // here. The quotes keep paths with blanks in one piece.
    std::string command = office + " --headless --convert-to csv --outdir '" + dir.path().string() + "' '" + path +
                          "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream csv(dir.file("lo.csv"));
    std::string line;
    // The first line holds the whole of row 0, with the text, the number and the date.
    std::getline(csv, line);
    EXPECT_NE(line.find("Ação"), std::string::npos) << line;
    EXPECT_NE(line.find("13/12/2024"), std::string::npos) << line;
}

} // namespace
