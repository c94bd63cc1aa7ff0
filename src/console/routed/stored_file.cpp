/*
 * Reduces the file name stored with an import to a bare name and writes the bytes under it in the
 * given folder. The shorter writeStoredFile passes the local file system to the longer one, which
 * does the work on whichever SistemaArquivos it receives.
 */
#include "console/routed/stored_file.h"

#include <stdexcept>
#include <system_error>

#include "dispatch/arquivo_remessa.h"

namespace routed {

std::string safeBaseName(std::string_view storedName) {
    // Both separators count on every platform, so "rotas\dia.txt" gives "dia.txt" on Linux too.
    auto cut = storedName.find_last_of("/\\");
    std::string_view base = cut == std::string_view::npos ? storedName : storedName.substr(cut + 1);
    std::string out;
    // Without the cast, accented bytes would be negative where char is signed and be dropped as
    // control characters.
    for (char c : base)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out.push_back(c);
    auto blank = out.find_first_not_of(' ');
    if (blank == std::string::npos) return {};
    out.erase(0, blank);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Checked after trimming, so " .. " is refused as well and the caller's fallback name applies.
    if (out == "." || out == "..") return {};
    return out;
}

std::filesystem::path writeStoredFile(const std::filesystem::path& folder, std::string_view storedName,
                                      std::string_view bytes, const std::string& fallbackName,
                                      dispatch::SistemaArquivos& arquivos) {
    std::string base = safeBaseName(storedName);
    if (base.empty()) base = fallbackName;
    auto path = folder / base;
    // Only its owner may read it: the temporary folder is shared. The
    // rename replaces a link of that name (another user's) instead of
    // following it.
    try {
        dispatch::gravarArquivoInteiro(arquivos, path, bytes, dispatch::Acesso::SoDono);
    } catch (const std::system_error& e) {
        throw std::runtime_error(path.string() + ": " + e.code().message());
    }
    return path;
}

std::filesystem::path writeStoredFile(const std::filesystem::path& folder, std::string_view storedName,
                                      std::string_view bytes, const std::string& fallbackName) {
    return writeStoredFile(folder, storedName, bytes, fallbackName, dispatch::sistemaArquivosLocal());
}

} // namespace routed
