// roteirizacao desfazer: undoes one route import as the routed-loads page's
// "Excluir Rota" does, for the import named by --retorno.
#include <string>

#include "args.h"
#include "console_terminal.h"
#include "commands.h"
#include "console/console.h"
#include "console/routed/routed_loads.h"
#include "console/routed/routed_queries.h"
#include "database/connection.h"
#include "database/session.h"
#include "ui/terminal_dialogs.h"
#include "wiring/fluxos_console.h"

namespace cli {
namespace {

// Nothing to open files with on the command line (and nothing asks).
class NoOpener : public routed::FileOpener {
public:
    bool open(const std::filesystem::path&) override { return false; }
};

} // namespace

int cmdDesfazer(const Words& words) {
    Args args(words, {"sim"}, {"banco", "empresa", "retorno"});
    const long long empresa = args.requiredInt("empresa");
    const long long idRetorno = args.requiredInt("retorno");

    auto dialogs = ui::TerminalDialogs::standard(args.flag("sim"));
    ui::NullProgress progress;
    ConsoleDoTerminal terminal(args, empresa, dialogs, progress);
    console::Console& console = terminal.console();
    db::Session& session = terminal.session();

    // The page undoes the import current in its list; here the list is the
    // day of the named import, with that import current.
    auto registro = routed::buscarRetorno(session, empresa, idRetorno);
    if (registro.empty()) {
        dialogs.error("Retorno " + std::to_string(idRetorno) + " não encontrado para a empresa " +
                      std::to_string(empresa) + ".");
        return 1;
    }
    const auto dia = registro.field("DATA_IMPORTACAO").asDateTime();
    console.dataInicial = dia;
    console.dataFinal = dia;
    NoOpener opener;
    routed::RoutedLoads lista(console, opener);
    lista.reabrir();
    lista.selecionar(idRetorno);
    return lista.excluirRota() == routed::RoutedLoads::Desfazer::Concluido ? 0 : 1;
}

} // namespace cli
