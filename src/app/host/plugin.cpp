/*
 * Locates the plug-in on disk and reads its version straight from the ELF bytes. pluginVersion
 * checks the file header, walks the program headers and hands the contents of note segments to
 * findNote, which steps from record to record until name and type match. Failed reads and
 * mismatches end in nullopt, not in an exception.
 */
#include "plugin.h"

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <fstream>

#include "roteirizacao.h"

namespace host {

namespace fs = std::filesystem;

std::vector<fs::path> pluginCandidates(const fs::path& ownFolder) {
    return {ownFolder / ROTEIRIZACAO_PLUGIN_ARQUIVO,
            (ownFolder / ROTEIRIZACAO_PLUGIN_INSTALADO / ROTEIRIZACAO_PLUGIN_ARQUIVO).lexically_normal()};
}

std::optional<fs::path> findPlugin(const fs::path& ownFolder) {
    for (const auto& p : pluginCandidates(ownFolder)) {
        // With an error code passed in, a path that cannot be examined counts as no match and the
        // search goes on instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

namespace {

template <typename T>
bool readAt(std::ifstream& in, std::uint64_t offset, T& into) {
    in.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&into), sizeof into));
}

// The version note among the notes of one PT_NOTE segment.
std::optional<std::string> findNote(const std::string& notes, std::size_t align) {
    const std::string name = ROTEIRIZACAO_NOTE_NAME;
    // Rounds up to the next multiple of align: with 4, a 13-byte name occupies 16 bytes.
    auto padded = [align](std::uint64_t n) { return (n + align - 1) / align * align; };
    std::size_t at = 0;
    // at never passes notes.size(), because next is checked before it is taken over, so this
    // unsigned subtraction cannot wrap.
    while (notes.size() - at >= sizeof(ElfW(Nhdr))) {
        ElfW(Nhdr) h;
        std::memcpy(&h, notes.data() + at, sizeof h);
        const std::uint64_t nameAt = at + sizeof h;
        const std::uint64_t descAt = nameAt + padded(h.n_namesz);
        const std::uint64_t next = descAt + padded(h.n_descsz);
        // The sizes come from the file. A record that claims more bytes than the segment holds
        // ends the walk before its name or version is touched.
        if (next > notes.size()) break;
        // n_namesz counts the terminating NUL, hence the + 1 here and in the comparison.
        if (h.n_type == ROTEIRIZACAO_NOTE_VERSION && h.n_namesz == name.size() + 1 &&
            notes.compare(nameAt, name.size() + 1, name.c_str(), name.size() + 1) == 0 && h.n_descsz > 0) {
            std::string version = notes.substr(descAt, h.n_descsz);
            // Cuts at the first NUL, since the descriptor's size may include a terminator.
            version.resize(std::strlen(version.c_str()));
            return version;
        }
        at = next;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> pluginVersion(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    ElfW(Ehdr) eh;
    if (!in || !readAt(in, 0, eh)) return std::nullopt;
    // The native ElfW structures fit the file's tables only if its class and program header size
    // equal this build's.
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != (__ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32) ||
        eh.e_phentsize != sizeof(ElfW(Phdr)))
        return std::nullopt;
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
        ElfW(Phdr) ph;
        if (!readAt(in, eh.e_phoff + std::uint64_t{i} * sizeof ph, ph)) return std::nullopt;
        // A version note is a few dozen bytes; anything far larger is not ours.
        if (ph.p_type != PT_NOTE || ph.p_filesz == 0 || ph.p_filesz > 65536) continue;
        std::string notes(ph.p_filesz, '\0');
        in.seekg(static_cast<std::streamoff>(ph.p_offset));
        if (!in.read(notes.data(), static_cast<std::streamsize>(notes.size()))) return std::nullopt;
        if (auto v = findNote(notes, ph.p_align == 8 ? 8 : 4)) return v;
    }
    return std::nullopt;
}

} // namespace host
