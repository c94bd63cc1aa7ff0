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
#include "support/scratch_dir.h"
#include "ui/scripted_dialogs.h"
#include "wiring/contexts.h"

namespace fs = std::filesystem;

namespace {

struct Canal {
    int leitura = -1, escrita = -1;
    Canal() {
        int p[2];
        if (::pipe(p) == 0) {
            leitura = p[0];
            escrita = p[1];
        }
    }
    void sinalizar() const {
        char c = 1;
        if (::write(escrita, &c, 1) != 1) std::perror("pipe");
    }
    bool esperar() const {
        char c;
        return ::read(leitura, &c, 1) == 1;
    }
};

db::SessionOptions opcoes(const fs::path& banco) {
    db::SessionOptions o;
    o.dataFolder = banco;
    return o;
}

// One dispatcher in its own process: lists company 1's pending orders,
// ticks them all (`listou` runs once the list is read), presses "&Gerar",
// writes the messages it was shown into `saida` and exits with the result.
[[noreturn]] void despachante(const fs::path& banco, const fs::path& saida, const std::function<void()>& listou,
                              dispatch::SistemaArquivos* arquivos) {
    int resultado = 100;
    std::ofstream out(saida);
    try {
        auto session = db::Session::open(opcoes(banco));
        db::Connection conexao;
        conexao.adopt(session.get());
        ui::ScriptedDialogs dialogs;
        ui::NullProgress progresso;
        console::Console console(conexao, dialogs, progresso);
        console.selecionarEmpresa(1);
        console.dataInicial = db::DateTime::fromParts(2000, 1, 1);
        console.dataFinal = db::DateTime::fromParts(2099, 12, 31);
        console.orderPage = console::OrderPage::Pendentes;
        console.reabrir(console.orderPage);
        console.pedidos.selectAll();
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

std::string ler(const fs::path& p) {
    std::stringstream ss;
    ss << std::ifstream(p).rdbuf();
    return ss.str();
}

int saida(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
        bool primeira = true;
        arquivos.antesDeEscrever = [&] {
            if (!primeira) return;
            primeira = false;
            aReservou.sinalizar();
            aSegue.esperar();
        };
        despachante(banco, dir.path() / "a.txt", {}, &arquivos);
    }
    ASSERT_TRUE(aReservou.esperar());
    const pid_t b = ::fork();
    ASSERT_GE(b, 0);
    if (b == 0) despachante(banco, dir.path() / "b.txt", [&] { bListou.sinalizar(); }, nullptr);
    ASSERT_TRUE(bListou.esperar());
    aSegue.sinalizar();
    const int resultadoA = saida(a), resultadoB = saida(b);

    const std::string mensagensA = ler(dir.path() / "a.txt"), mensagensB = ler(dir.path() / "b.txt");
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
    console.selecionarEmpresa(1);
    console.dataInicial = db::DateTime::fromParts(2000, 1, 1);
    console.dataFinal = db::DateTime::fromParts(2099, 12, 31);
    console.orderPage = console::OrderPage::Pendentes;
    console.reabrir(console.orderPage);
    ASSERT_FALSE(console.pedidos.data.empty());
    console.pedidos.selectAll();

    auto outro = db::Session::open(opcoes(banco));
    db::Transaction trava(*outro); // holds the write lock
    EXPECT_EQ(dispatch::B_GerarClick(wiring::contextoGerar(console)), dispatch::ResultadoGerar::Falhou);
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Error),
              std::vector<std::string>{
                  "Banco de dados ocupado por outro processo ao reservar os pedidos da remessa; tente novamente."});
    EXPECT_FALSE(fs::exists(exportacao) && !fs::is_empty(exportacao));
}
