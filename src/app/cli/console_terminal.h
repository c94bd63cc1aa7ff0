#pragma once
// The console a command drives without a window, set up as the window sets
// up its own: the ERP database the command names, the given dialogs and
// progress, the flows joined with the process's outside things, the company
// selected. Every command that acts through the console starts here, so
// each passes the same gates as the window.
#include <cstdint>
#include <memory>

#include "args.h"
#include "console/console.h"
#include "database/connection.h"
#include "database/session.h"
#include "wiring/fluxos_console.h"

namespace cli {

class ConsoleDoTerminal {
public:
    ConsoleDoTerminal(const Args& args, std::int64_t empresa, ui::Dialogs& dialogs, ui::Progress& progress);
    ~ConsoleDoTerminal();
    ConsoleDoTerminal(const ConsoleDoTerminal&) = delete;
    ConsoleDoTerminal& operator=(const ConsoleDoTerminal&) = delete;

    console::Console& console() { return *console_; }
    db::Session& session() { return *session_; }
    // Joins the flows again with a window's pieces of the command's own (its
    // initial-load object, the monitoring sends without a window).
    void ligar(wiring::PecasConsole pecas);

private:
    std::unique_ptr<db::Session> session_;
    db::Connection connection_;
    std::unique_ptr<console::Console> console_;
};

} // namespace cli
