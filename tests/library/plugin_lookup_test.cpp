// How erp-host finds the plug-in and reads the version note of a file
// without loading it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "plugin.h"
#include "roteirizacao.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = TEST_BINARY_DIR;

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Where the version note starts in the plug-in: its three words (name size,
// description size, type) and its name.
std::size_t noteOffset(const std::string& plugin) {
    const std::uint32_t words[] = {sizeof(ROTEIRIZACAO_NOTE_NAME), sizeof(ROTEIRIZACAO_VERSAO),
                                   ROTEIRIZACAO_NOTE_VERSION};
    std::string header(reinterpret_cast<const char*>(words), sizeof words);
    header += ROTEIRIZACAO_NOTE_NAME;
    return plugin.find(header);
}

TEST(PluginVersion, ReadFromTheNoteOnlyWhenTheFileCarriesOne) {
    testsupport::ScratchDir dir;
    const fs::path plugin = kBuild / ROTEIRIZACAO_PLUGIN_ARQUIVO;
    const std::string bytes = slurp(plugin);
    const std::size_t note = noteOffset(bytes);
    ASSERT_NE(note, std::string::npos);
    std::ofstream(dir.path() / "texto.so") << "não é um ELF\n";
    std::ofstream(dir.path() / "cabecalho.so", std::ios::binary) << bytes.substr(0, 64); // the ELF header alone
    std::ofstream(dir.path() / "cortado.so", std::ios::binary) << bytes.substr(0, note + 14); // cut in the note
    std::string outroNome = bytes;
    outroNome[note + 12] = 'R'; // another owner's note of the same type
    std::ofstream(dir.path() / "outro.so", std::ios::binary) << outroNome;
    const struct {
        fs::path file;
        std::optional<std::string> version;
    } cases[] = {
        {plugin, ROTEIRIZACAO_VERSAO},
        {kBuild / "roteirizacao", std::nullopt},  // an ELF file without the note
        {dir.path() / "texto.so", std::nullopt},
        {dir.path() / "cabecalho.so", std::nullopt},
        {dir.path() / "cortado.so", std::nullopt},
        {dir.path() / "outro.so", std::nullopt},
        {dir.path() / "ausente.so", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(host::pluginVersion(c.file), c.version) << c.file;
}

TEST(PluginLookup, BesideTheHostFirstThenWhereAnInstallationPutsIt) {
    testsupport::ScratchDir dir;
    const fs::path bin = dir.path() / "bin";
    const fs::path installed =
        (bin / ROTEIRIZACAO_PLUGIN_INSTALADO / ROTEIRIZACAO_PLUGIN_ARQUIVO).lexically_normal();
    fs::create_directories(installed.parent_path());
    fs::create_directories(bin);
    EXPECT_EQ(host::findPlugin(bin), std::nullopt);

    std::ofstream(installed) << "x";
    EXPECT_EQ(host::findPlugin(bin), installed);
    EXPECT_TRUE(installed.string().starts_with(dir.path().string())) << installed;

    std::ofstream(bin / ROTEIRIZACAO_PLUGIN_ARQUIVO) << "x";
    EXPECT_EQ(host::findPlugin(bin), bin / ROTEIRIZACAO_PLUGIN_ARQUIVO);
}

} // namespace
