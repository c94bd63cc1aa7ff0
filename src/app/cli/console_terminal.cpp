/*
 * Opens the ERP session, lends it to a connection, builds the console on that and joins its flows
 * before the company is selected.
 */
#include "console_terminal.h"

#include "args.h"

namespace cli {

ConsoleDoTerminal::ConsoleDoTerminal(const Args& args, std::int64_t empresa, ui::Dialogs& dialogs,
                                     ui::Progress& progress)
    : session_(openBanco(args)) {
    connection_.adopt(session_.get());
    console_ = std::make_unique<console::Console>(connection_, dialogs, progress);
    ligar({});
    console_->selecionarEmpresa(empresa);
}

ConsoleDoTerminal::~ConsoleDoTerminal() {
    // The console goes first: its lists and flows use the session.
    console_.reset();
    // session_ owns the handle that connection_ adopted, so the connection gives it up here.
    connection_.releaseHandle();
}

void ConsoleDoTerminal::ligar(wiring::PecasConsole pecas) {
    wiring::ligarFluxos(*console_, wiring::ambienteDoSistema(), std::move(pecas));
}

} // namespace cli
