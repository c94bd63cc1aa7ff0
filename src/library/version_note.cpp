// The plug-in's version as an ELF note (include/roteirizacao.h says how to
// read it). The note sits in an allocated ".note" section, which the linker
// places in a PT_NOTE segment and which stripping keeps, so a host reads it
// from the file's program headers without loading the plug-in, and without
// an entry point beyond the three of the C interface.
#include <cstdint>

#include "roteirizacao.h"

namespace {

constexpr std::uint32_t padded(std::uint32_t n) { return (n + 3u) & ~3u; }

constexpr char kName[] = ROTEIRIZACAO_NOTE_NAME;
constexpr char kVersion[] = ROTEIRIZACAO_VERSAO;

// An ELF note: three 32-bit words, then the name and the description, each
// padded to four bytes.
struct VersionNote {
    std::uint32_t nameSize = sizeof kName;
    std::uint32_t descriptionSize = sizeof kVersion;
    std::uint32_t type = ROTEIRIZACAO_NOTE_VERSION;
    char name[padded(sizeof kName)] = {};
    char description[padded(sizeof kVersion)] = {};

    constexpr VersionNote() {
        for (std::uint32_t i = 0; i < sizeof kName; ++i) name[i] = kName[i];
        for (std::uint32_t i = 0; i < sizeof kVersion; ++i) description[i] = kVersion[i];
    }
};

[[gnu::used, gnu::section(".note.roteirizacao"), gnu::aligned(4)]] constexpr VersionNote kVersionNote{};

} // namespace
