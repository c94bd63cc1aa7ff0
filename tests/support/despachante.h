#pragma once
// One dispatcher in a process of its own (a forked child), for the tests of
// two dispatches of the same orders at once.
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "console/console.h"
#include "database/connection.h"
#include "database/session.h"
#include "dispatch/gerar_flow.h"
#include "support/fault_files.h"
#include "support/processos.h"
#include "ui/scripted_dialogs.h"
#include "wiring/contexts.h"

namespace testsupport {

// The console on company 1's pending orders of every date, all ticked.
inline void marcarTodosOsPendentes(console::Console& console) {
    console.selecionarEmpresa(1);
    console.dataInicial = db::DateTime::fromParts(2000, 1, 1);
    console.dataFinal = db::DateTime::fromParts(2099, 12, 31);
    console.orderPage = console::OrderPage::Pendentes;
    console.reabrir(console.orderPage);
    console.pedidos.selectAll();
}

// Files that hold the dispatch at its first write (its orders claimed):
// `parou` is signalled, and the write goes on once `segue` is.
inline void pararNaPrimeiraEscrita(FaultFiles& arquivos, const Canal& parou, const Canal& segue) {
    auto primeira = std::make_shared<bool>(true);
    arquivos.antesDeEscrever = [primeira, &parou, &segue] {
        if (!*primeira) return;
        *primeira = false;
        parou.sinalizar();
        segue.esperar();
    };
}

// Lists company 1's pending orders, ticks them all (`listou` runs once the
// list is read), presses "&Gerar", writes "listados <n>" and the messages it
// was shown into `saida` and exits with the result.
[[noreturn]] inline void despachante(const db::SessionOptions& opcoes, const std::filesystem::path& saida,
                                     const std::function<void()>& listou, dispatch::SistemaArquivos* arquivos) {
    int resultado = 100;
    std::ofstream out(saida);
    try {
        auto session = db::Session::open(opcoes);
        db::Connection conexao;
        conexao.adopt(session.get());
        ui::ScriptedDialogs dialogs;
        ui::NullProgress progresso;
        console::Console console(conexao, dialogs, progresso);
        marcarTodosOsPendentes(console);
        out << "listados " << console.pedidos.data.size() << "\n";
        if (listou) listou();
        dispatch::DependenciasGerar deps;
        deps.arquivos = arquivos;
        resultado = static_cast<int>(dispatch::B_GerarClick(wiring::contextoGerar(console), deps));
        for (const auto& m : dialogs.shown) out << m.text << "\n";
    } catch (const std::exception& e) {
        out << "exceção: " << e.what() << "\n";
    }
    out.close();
    ::_exit(resultado);
}

} // namespace testsupport
