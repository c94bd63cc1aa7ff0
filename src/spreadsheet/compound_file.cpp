/*
 * Builds the container in one zero-filled string, so gaps and padding need no writing. The builder
 * first works out how many sectors each part takes, then fixes their order: FAT, DIFAT, directory,
 * mini FAT, data. Only then does it fill in the tables, the header, the directory and the stream
 * at those places. The small helpers write little-endian numbers and sector chains at given
 * positions, and rely on the buffer or table already having its full size.
 */
#include "spreadsheet/compound_file.h"

#include <cstdint>
#include <vector>

#include "spreadsheet/workbook.h"

namespace spreadsheet {
namespace {

constexpr std::size_t kSector = 512;
constexpr std::size_t kMiniSector = 64;
constexpr std::size_t kMiniCutoff = 4096;
constexpr std::size_t kEntriesPerSector = kSector / 4;   // FAT and mini FAT
constexpr std::size_t kHeaderDifat = 109;
constexpr std::size_t kDifatPerSector = kEntriesPerSector - 1; // last slot chains

constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
// Equal to kFreeSect, but used for directory links, where it marks an absent sibling or child.
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// Rounds up: 513 bytes need 2 sectors of 512, and 0 bytes need none.
std::size_t ceilDiv(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

void put16(std::string& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Links count consecutive slots, each holding the number of the next: first 3 and count 3 store 4,
// 5 and the end mark. A count of 0 writes nothing, so absent parts can be passed as they are.
void chain(std::vector<std::uint32_t>& table, std::size_t first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        table[first + i] = i + 1 < count ? static_cast<std::uint32_t>(first + i + 1) : kEndOfChain;
}

// One 128-byte directory entry at `at`.
void directoryEntry(std::string& out, std::size_t at, std::u16string_view name, std::uint8_t type,
                    std::uint32_t child, std::uint32_t start, std::uint64_t size) {
    for (std::size_t i = 0; i < name.size(); ++i) put16(out, at + 2 * i, name[i]);
    // The length is in bytes and includes the closing zero, so "Workbook" gives (8 + 1) * 2 = 18.
    // A name of 31 units just fills the 64 bytes before this field.
    put16(out, at + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));
    out[at + 66] = static_cast<char>(type);
    out[at + 67] = 1; // black: a one-node tree needs no balancing
    put32(out, at + 68, kNoStream);
    put32(out, at + 72, kNoStream);
    put32(out, at + 76, child);
    put32(out, at + 116, start);
    put32(out, at + 120, static_cast<std::uint32_t>(size));
    put32(out, at + 124, static_cast<std::uint32_t>(size >> 32));
}

// Entry 0 is the root, so links left at zero would point to it instead of nowhere.
void freeEntry(std::string& out, std::size_t at) {
    put32(out, at + 68, kNoStream);
    put32(out, at + 72, kNoStream);
    put32(out, at + 76, kNoStream);
}

} // namespace

std::string buildCompoundFile(std::u16string_view streamName, std::string_view stream) {
    if (streamName.empty() || streamName.size() > 31) throw Error("Nome de fluxo inválido no arquivo composto.");
    // Version 3 stores sizes in 32 bits.
    if (stream.size() >= 0x80000000ull) throw Error("Planilha grande demais para o formato XLS.");

    // A stream of 100 bytes takes 2 mini sectors, which make a mini stream of 128 bytes in 1 data
    // sector, plus 1 mini FAT sector.
    const bool mini = stream.size() < kMiniCutoff;
    const std::size_t miniSectors = mini ? ceilDiv(stream.size(), kMiniSector) : 0;
    const std::size_t miniStreamBytes = miniSectors * kMiniSector;
    const std::size_t miniFatSectors = ceilDiv(miniSectors, kEntriesPerSector);
    const std::size_t dataSectors = mini ? ceilDiv(miniStreamBytes, kSector) : ceilDiv(stream.size(), kSector);
    const std::size_t dirSectors = 1;
    const std::size_t others = dataSectors + dirSectors + miniFatSectors;

    // The FAT must also cover its own sectors and the DIFAT sectors.
    std::size_t fatSectors = 1;
    std::size_t difatSectors = 0;
    // Each FAT sector added also has to be covered, hence the loop. With 127 data sectors and the
    // directory, one FAT sector would have to cover 129 sectors with 128 slots, so it stops at 2.
    for (;;) {
        difatSectors = fatSectors > kHeaderDifat ? ceilDiv(fatSectors - kHeaderDifat, kDifatPerSector) : 0;
        if (fatSectors * kEntriesPerSector >= others + fatSectors + difatSectors) break;
        ++fatSectors;
    }

    // The FAT starts at sector 0, so the index of a FAT sector is also its sector number. The
    // header list and the DIFAT sectors below depend on that.
    const std::size_t firstDifat = fatSectors;
    const std::size_t dirSector = firstDifat + difatSectors;
    const std::size_t firstMiniFat = dirSector + dirSectors;
    const std::size_t firstData = firstMiniFat + miniFatSectors;
    const std::size_t totalSectors = firstData + dataSectors;

    std::vector<std::uint32_t> fat(fatSectors * kEntriesPerSector, kFreeSect);
    for (std::size_t i = 0; i < fatSectors; ++i) fat[i] = kFatSect;
    for (std::size_t i = 0; i < difatSectors; ++i) fat[firstDifat + i] = kDifSect;
    chain(fat, dirSector, dirSectors);
    chain(fat, firstMiniFat, miniFatSectors);
    chain(fat, firstData, dataSectors);

    std::string out((1 + totalSectors) * kSector, '\0');
    // The header fills the first 512 bytes, so sector 0 starts at byte 512.
    auto sectorAt = [](std::size_t s) { return kSector * (s + 1); };

    // Header.
    const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(signature[i]);
    put16(out, 24, 0x003E);
    put16(out, 26, 0x0003);
    put16(out, 28, 0xFFFE);
    // Sector sizes are stored as powers of two, 2^9 = 512 and 2^6 = 64, and must agree with
    // kSector and kMiniSector.
    put16(out, 30, 9);
    put16(out, 32, 6);
    put32(out, 40, 0);
    put32(out, 44, static_cast<std::uint32_t>(fatSectors));
    put32(out, 48, static_cast<std::uint32_t>(dirSector));
    put32(out, 52, 0);
    // Readers choose between FAT and mini FAT by this limit, so it must match the test that set
    // mini.
    put32(out, 56, static_cast<std::uint32_t>(kMiniCutoff));
    put32(out, 60, miniFatSectors ? static_cast<std::uint32_t>(firstMiniFat) : kEndOfChain);
    put32(out, 64, static_cast<std::uint32_t>(miniFatSectors));
    put32(out, 68, difatSectors ? static_cast<std::uint32_t>(firstDifat) : kEndOfChain);
    put32(out, 72, static_cast<std::uint32_t>(difatSectors));
    for (std::size_t i = 0; i < kHeaderDifat; ++i)
        put32(out, 76 + 4 * i, i < fatSectors ? static_cast<std::uint32_t>(i) : kFreeSect);

    // DIFAT sectors: the FAT sector numbers beyond the header's 109.
    for (std::size_t d = 0; d < difatSectors; ++d) {
        std::size_t base = sectorAt(firstDifat + d);
        for (std::size_t k = 0; k < kDifatPerSector; ++k) {
            std::size_t fatIndex = kHeaderDifat + d * kDifatPerSector + k;
            put32(out, base + 4 * k, fatIndex < fatSectors ? static_cast<std::uint32_t>(fatIndex) : kFreeSect);
        }
        put32(out, base + 4 * kDifatPerSector,
              d + 1 < difatSectors ? static_cast<std::uint32_t>(firstDifat + d + 1) : kEndOfChain);
    }

    // FAT.
    for (std::size_t i = 0; i < fat.size(); ++i) put32(out, sectorAt(0) + 4 * i, fat[i]);

    // Directory: the root storage and its single stream.
    std::size_t dir = sectorAt(dirSector);
    // For a small stream the root entry locates the mini stream, with its padded size. Child 1 is
    // the index of the entry written next.
    directoryEntry(out, dir, u"Root Entry", 5, 1, mini ? static_cast<std::uint32_t>(firstData) : kEndOfChain,
                   miniStreamBytes);
    // The size here is exact, without padding. In the mini case the start counts mini sectors, so
    // 0 means the first 64 bytes of the mini stream.
    directoryEntry(out, dir + 128, streamName, 2, kNoStream, mini ? 0 : static_cast<std::uint32_t>(firstData),
                   stream.size());
    // A directory sector has room for four 128-byte entries, so the two left over are marked
    // empty.
    freeEntry(out, dir + 256);
    freeEntry(out, dir + 384);

    // Mini FAT: one chain over the mini sectors of the stream.
    if (mini) {
        std::vector<std::uint32_t> miniFat(miniFatSectors * kEntriesPerSector, kFreeSect);
        chain(miniFat, 0, miniSectors);
        for (std::size_t i = 0; i < miniFat.size(); ++i) put32(out, sectorAt(firstMiniFat) + 4 * i, miniFat[i]);
    }

    // The stream itself (inside the mini stream or in its own sectors).
    std::copy(stream.begin(), stream.end(), out.begin() + static_cast<std::ptrdiff_t>(sectorAt(firstData)));
    return out;
}

} // namespace spreadsheet
