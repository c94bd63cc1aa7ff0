#pragma once
// The console's "Roteirizados" page without its widgets: the list of route
// imports (qryRetorno) with its current row, the stored returned file and
// the undo of an import. The Qt page and the command line drive this.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "console/console.h"
#include "console/routed/stored_file.h"
#include "database/dataset.h"

namespace routed {

class RoutedLoads {
public:
    // tempFolder: where stored files are written (the user's temporary
    // folder; empty: the system's).
    RoutedLoads(console::Console& console, FileOpener& opener, std::filesystem::path tempFolder = {});
    ~RoutedLoads();
    RoutedLoads(const RoutedLoads&) = delete;
    RoutedLoads& operator=(const RoutedLoads&) = delete;

    console::Console& console() { return console_; }

    // qryRetorno and whether it has been opened since the console started.
    db::DataSet qryRetorno;
    bool isOpen = false;

    // qryRetornoBeforeOpen + open: company of the box, period cut to the day.
    // The current row stays on the same import when it is still listed.
    void reabrir();
    // Empties the list (the console's company changed: its imports belong
    // to the company shown before).
    void fechar();

    bool empty() const { return !isOpen || qryRetorno.empty(); }
    // Identifier of the current import (nothing when the list is empty).
    std::optional<std::int64_t> idAtual() const;
    // Moves the current row; false when the import is not listed.
    bool selecionar(std::int64_t idRetorno);

    // "Visualizar Arquivo de Retorno" is enabled only when the current row
    // has a stored file.
    bool temArquivo() const;
    // btnVisualizarArqClick: writes the stored file to the temporary folder
    // and opens it. Returns the path written (nothing when there is no file).
    std::optional<std::filesystem::path> visualizarArquivo();

    // btnExcluirRotaClick: the undo of the current import. A company of the
    // Ravex layout is refused with its message and a silent abort. An undo
    // the database refused (its reason written into INCONSISTENCIAS) shows
    // the refusal message; an undo that failed for any other reason lets
    // that error out (a locked database as the busy message).
    enum class Desfazer { NadaListado, NaoConfirmado, Recusado, Concluido };
    Desfazer excluirRota();

    // Called after every reopening (the page refreshes its grid).
    std::function<void()> onAberto;

    // The undo's question: the fixed question, then the import (number and
    // file) and its manifests.
    std::string perguntaDesfazer() const;

private:
    std::string inconsistenciasAtuais() const;

    console::Console& console_;
    FileOpener& opener_;
    std::filesystem::path tempFolder_;
};

} // namespace routed
