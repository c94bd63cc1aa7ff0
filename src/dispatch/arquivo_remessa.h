#pragma once
// One planner file being written: created only when the name is new (an
// existing file is never replaced), lines buffered and ended with CR LF.
// Whatever happens, every complete line handed over before a failure ends up
// in the file, and a line is never cut: the buffer holds whole lines only.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "database/value.h"

namespace dispatch {

class ArquivoRemessa {
public:
    ArquivoRemessa() = default;
    ArquivoRemessa(const ArquivoRemessa&) = delete;
    ArquivoRemessa& operator=(const ArquivoRemessa&) = delete;
    ArquivoRemessa(ArquivoRemessa&& other) noexcept;
    ArquivoRemessa& operator=(ArquivoRemessa&& other) noexcept;
    // Flushes the complete lines and closes; errors are swallowed here
    // because the writer has already reported the failure that unwound it.
    ~ArquivoRemessa();

    // Creates the file; false when the name is already taken. Throws with a
    // readable message on any other failure.
    bool criarNovo(const std::filesystem::path& path);

    // Appends the bytes and CR LF.
    void escreverLinha(std::string_view bytes);
    // Writes out the buffer; throws on a write error.
    void descarregar();
    // Writes out and closes; throws on error.
    void fechar();

    const std::string& caminho() const { return path_; }
    bool aberto() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string path_;
    std::string buffer_;
};

// Builds "folder/BASE-dd-mm-yyyy.txt", or with "_1", "_2"… before ".txt" when
// that name is taken, creates the folder with its parents when missing, and
// creates the file under the first free name. The date is the server's,
// read again for every name tried. Throws with a readable message when the
// folder or the file cannot be created.
std::string criarArquivoRemessa(ArquivoRemessa& arquivo, const std::string& folder, const std::string& base,
                                const std::function<db::DateTime()>& serverNow);

} // namespace dispatch
