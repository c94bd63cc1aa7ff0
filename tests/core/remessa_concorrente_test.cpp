// Two dispatches of the same ticked orders at the same moment (two
// dispatchers, or a scheduled run and a person), each in its own process on
// the same database: exactly one sends the orders; the other writes no file
// and says, in its own message, which orders were already sent. The steps of
// the two processes are ordered through pipes, never by waiting a while.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>
#include <string>

#include "console/console.h"
#include "database/connection.h"
#include "database/demo/demo.h"
#include "database/query.h"
#include "database/session.h"
#include "database/transaction.h"
#include "dispatch/gerar_flow.h"
#include "support/fault_files.h"
#include "support/despachante.h"
#include "support/processos.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialogs.h"
#include "wiring/contexts.h"

namespace fs = std::filesystem;
using testsupport::Canal;

namespace {

db::SessionOptions opcoes(const fs::path& banco) {
    db::SessionOptions o;
    o.dataFolder = banco;
    return o;
}

TEST(RemessaConcorrente, SoUmaDeDuasRemessasSimultaneasEnviaOsPedidos) {
    testsupport::ScratchDir dir;
    const fs::path banco = dir.path() / "banco";
    fs::path exportacao;
    long long jaRegistrados = 0;
    {
        auto o = opcoes(banco);
        o.createMissing = true;
        auto s = db::Session::open(o);
        db::demo::generate(*s, 150, 7);
        exportacao = db::demo::exportFolder(*s) / "1";
        jaRegistrados = db::selectAll(*s, "SELECT COUNT(*) N FROM NORVA_VEN.PEDIDO_INTEGRACAO").field("N").asInt();
    }
    fs::remove_all(exportacao);

    // A claims the orders and stops at its first file write; B lists the
    // same orders as pending while A holds them; then A goes on.
    Canal aReservou, aSegue, bListou;
    const pid_t a = ::fork();
    ASSERT_GE(a, 0);
    if (a == 0) {
        testsupport::FaultFiles arquivos;
        testsupport::pararNaPrimeiraEscrita(arquivos, aReservou, aSegue);
        testsupport::despachante(opcoes(banco), dir.path() / "a.txt", {}, &arquivos);
    }
    ASSERT_TRUE(aReservou.esperar());
    const pid_t b = ::fork();
    ASSERT_GE(b, 0);
    if (b == 0) testsupport::despachante(opcoes(banco), dir.path() / "b.txt", [&] { bListou.sinalizar(); }, nullptr);
    ASSERT_TRUE(bListou.esperar());
    aSegue.sinalizar();
    const int resultadoA = testsupport::saidaDoFilho(a), resultadoB = testsupport::saidaDoFilho(b);

    const std::string mensagensA = testsupport::lerArquivo(dir.path() / "a.txt"),
                      mensagensB = testsupport::lerArquivo(dir.path() / "b.txt");
    EXPECT_EQ(resultadoA, static_cast<int>(dispatch::ResultadoGerar::Concluido)) << mensagensA;
    EXPECT_EQ(resultadoB, static_cast<int>(dispatch::ResultadoGerar::Recusado)) << mensagensB;
    // Both listed the same orders as pending.
    const std::string listados = mensagensA.substr(0, mensagensA.find('\n'));
    EXPECT_NE(listados, "listados 0");
    EXPECT_EQ(mensagensB.rfind(listados + "\n", 0), 0u) << mensagensB;
    EXPECT_NE(mensagensB.find("já enviado(s) ao roteirizador por outra remessa"), std::string::npos) << mensagensB;
    EXPECT_EQ(mensagensB.find("UNIQUE"), std::string::npos) << mensagensB;
    EXPECT_EQ(mensagensB.find("gerados com sucesso"), std::string::npos) << mensagensB;

    // One file set, nothing half-written, every order recorded once.
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(exportacao)) nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    ASSERT_EQ(nomes.size(), 3u);
    EXPECT_EQ(nomes[0].rfind("REMESSA_CLIENTE-", 0), 0u);
    EXPECT_EQ(nomes[1].rfind("REMESSA_PEDIDO-", 0), 0u);
    EXPECT_EQ(nomes[2].rfind("REMESSA_PRODUTO-", 0), 0u);
    auto s = db::Session::open(opcoes(banco));
    const long long enviados =
        db::selectAll(*s, "SELECT COUNT(*) N FROM NORVA_VEN.PEDIDO_INTEGRACAO").field("N").asInt() - jaRegistrados;
    EXPECT_EQ("listados " + std::to_string(enviados), listados);
}

} // namespace

// Another process keeps the database locked past the busy time-out: the
// dispatch says so, naming what it could not do, and writes no file.
TEST(RemessaConcorrente, BancoOcupadoPorOutroProcessoDizOQueNaoPodeSerFeito) {
    testsupport::ScratchDir dir;
    const fs::path banco = dir.path() / "banco";
    fs::path exportacao;
    {
        auto o = opcoes(banco);
        o.createMissing = true;
        auto s = db::Session::open(o);
        db::demo::generate(*s, 150, 7);
        exportacao = db::demo::exportFolder(*s) / "1";
    }
    fs::remove_all(exportacao);

    auto o = opcoes(banco);
    o.busyTimeoutMs = 50;
    auto session = db::Session::open(o);
    db::Connection conexao;
    conexao.adopt(session.get());
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progresso;
    console::Console console(conexao, dialogs, progresso);
    testsupport::marcarTodosOsPendentes(console);
    ASSERT_FALSE(console.pedidos.data.empty());

    auto outro = db::Session::open(opcoes(banco));
    db::Transaction trava(*outro); // holds the write lock
    EXPECT_EQ(dispatch::B_GerarClick(wiring::contextoGerar(console)), dispatch::ResultadoGerar::Falhou);
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Error),
              std::vector<std::string>{
                  "Banco de dados ocupado por outro processo ao reservar os pedidos da remessa; tente novamente."});
    EXPECT_FALSE(fs::exists(exportacao) && !fs::is_empty(exportacao));
}
