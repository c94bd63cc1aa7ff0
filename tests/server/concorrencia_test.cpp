// Two workstations deciding on the same orders at once on one server
// database, each in its own process: two dispatches of the same orders send
// them once, and the one that loses names them; two imports placing the
// same order leave it on one manifest. The second process is let go only
// once the server shows it waiting for the first one's locks, so the test
// does not depend on timing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "database/demo/demo.h"
#include "database/query.h"
#include "database/row_locks.h"
#include "database/server/routines.h"
#include "database/session.h"
#include "database/transaction.h"
#include "dispatch/gerar_flow.h"
#include "returns/pathfind_import.h"
#include "returns/return_import.h"
#include "support/despachante.h"
#include "support/fault_files.h"
#include "support/pg_cluster.h"
#include "support/processos.h"
#include "support/returns_files.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialogs.h"

namespace fs = std::filesystem;
using testsupport::Canal;
using testsupport::PgCluster;

namespace {

class Concorrencia : public ::testing::Test {
protected:
    void SetUp() override {
        cluster = PgCluster::shared();
        if (!cluster) GTEST_SKIP() << PgCluster::skipReason();
    }

    // A demo database of its own, the export folder of company 1 in the
    // test's folder.
    db::SessionOptions banco(const std::string& nome) {
        cluster->createDatabase(nome);
        auto o = cluster->options(nome);
        auto s = db::Session::open(o);
        db::demo::generate(*s, 150, 7);
        db::server::installRoutines(*s);
        db::executeSql(*s,
                       "UPDATE NORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :P WHERE CODIGO_EMPRESA = 1",
                       {{"P", exportacao().string()}});
        return o;
    }
    fs::path exportacao() const { return dir.path() / "exportacao"; }

    // Waits until a session of the database waits for a lock another holds.
    static bool alguemEsperaUmaTrava(const db::SessionOptions& o) {
        auto s = db::Session::open(o);
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limite) {
            if (db::selectAll(*s, "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                  "AND wait_event_type = 'Lock'")
                    .at(0, 0)
                    .asInt() > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    PgCluster* cluster = nullptr;
    testsupport::ScratchDir dir;
};

// Thousands of keys go in several statements (Oracle takes at most 1,000 in
// one list): every listed row is locked, in any order given, and no other.
TEST_F(Concorrencia, TravaCadaLinhaListadaENenhumaOutra) {
    cluster->createDatabase("travas");
    const auto o = cluster->options("travas");
    auto dono = db::Session::open(o);
    dono->executeScript("CREATE TABLE LINHA (CHAVE BIGINT PRIMARY KEY); "
                        "INSERT INTO LINHA SELECT generate_series(1, 1300)");
    std::vector<std::int64_t> chaves(1201);
    std::iota(chaves.begin(), chaves.end(), 1);
    chaves.push_back(600);
    chaves.push_back(5000); // no such row
    std::shuffle(chaves.begin(), chaves.end(), std::mt19937(7));

    db::Transaction t(*dono);
    db::lockRows(*dono, "LINHA", "CHAVE", chaves);
    auto outra = db::Session::open(o);
    const auto livres = db::selectAll(*outra, "SELECT MIN(CHAVE), MAX(CHAVE), COUNT(*) FROM (SELECT CHAVE FROM LINHA "
                                              "ORDER BY CHAVE FOR UPDATE SKIP LOCKED) L");
    EXPECT_EQ(livres.at(0, 0).asInt(), 1202);
    EXPECT_EQ(livres.at(0, 1).asInt(), 1300);
    EXPECT_EQ(livres.at(0, 2).asInt(), 99);
}

TEST_F(Concorrencia, DuasRemessasDosMesmosPedidosEnviamCadaPedidoUmaVez) {
    const auto o = banco("remessas_simultaneas");
    long long antes = 0;
    {
        auto s = db::Session::open(o);
        antes = db::selectAll(*s, "SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO").at(0, 0).asInt();
    }

    // A claims the orders and stops at its first file; B lists the same
    // orders and presses "&Gerar"; A goes on once B waits on the server.
    Canal aReservou, aSegue;
    const pid_t a = ::fork();
    ASSERT_GE(a, 0);
    if (a == 0) {
        testsupport::FaultFiles arquivos;
        testsupport::pararNaPrimeiraEscrita(arquivos, aReservou, aSegue);
        testsupport::despachante(o, dir.path() / "a.txt", {}, &arquivos);
    }
    ASSERT_TRUE(aReservou.esperar());
    const pid_t b = ::fork();
    ASSERT_GE(b, 0);
    if (b == 0) testsupport::despachante(o, dir.path() / "b.txt", {}, nullptr);
    const bool esperou = alguemEsperaUmaTrava(o);
    aSegue.sinalizar();
    const int resultadoA = testsupport::saidaDoFilho(a), resultadoB = testsupport::saidaDoFilho(b);
    const std::string mensagensA = testsupport::lerArquivo(dir.path() / "a.txt"),
                      mensagensB = testsupport::lerArquivo(dir.path() / "b.txt");
    ASSERT_TRUE(esperou) << "B never waited for A:\n" << mensagensB;
    EXPECT_EQ(resultadoA, static_cast<int>(dispatch::ResultadoGerar::Concluido)) << mensagensA;
    EXPECT_EQ(resultadoB, static_cast<int>(dispatch::ResultadoGerar::Recusado)) << mensagensB;
    const std::string listados = mensagensA.substr(0, mensagensA.find('\n'));
    EXPECT_NE(listados, "listados 0");

    auto s = db::Session::open(o);
    const auto enviados = db::selectAll(*s,
                                        "SELECT I.SEQUENCIAL_PEDIDO, COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO I "
                                        "GROUP BY I.SEQUENCIAL_PEDIDO HAVING COUNT(*) > 1");
    EXPECT_TRUE(enviados.empty()) << "an order recorded twice";
    const long long novos =
        db::selectAll(*s, "SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO").at(0, 0).asInt() - antes;
    EXPECT_EQ("listados " + std::to_string(novos), listados);

    // B names every order A sent, in its own words, and wrote nothing.
    const auto pedidos = db::selectAll(*s, "SELECT SEQUENCIAL_PEDIDO FROM NORVA_VEN.PEDIDO_INTEGRACAO "
                                           "ORDER BY ID_PEDIDO_INTEGRACAO DESC FETCH FIRST 1 ROWS ONLY");
    ASSERT_FALSE(pedidos.empty());
    EXPECT_NE(mensagensB.find("já enviado(s) ao roteirizador por outra remessa"), std::string::npos) << mensagensB;
    EXPECT_NE(mensagensB.find(pedidos.at(0, 0).asString()), std::string::npos) << mensagensB;
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(exportacao())) nomes.push_back(e.path().filename().string());
    EXPECT_EQ(nomes.size(), 3u) << "one file set, nothing of B's";
}

// Holds an import at its first progress report (line 200), after it has
// placed the file's first order.
class ProgressoQueSegura : public ui::NullProgress {
public:
    ProgressoQueSegura(const Canal& parou, const Canal& segue) : parou_(parou), segue_(segue) {}
    void processEvents() override {
        if (!primeira_) return;
        primeira_ = false;
        parou_.sinalizar();
        segue_.esperar();
    }

private:
    const Canal& parou_;
    const Canal& segue_;
    bool primeira_ = true;
};

// Imports `arquivo` for company 1 in this (forked) process: writes the
// result, the messages and the inconsistencies into `saida` and exits.
[[noreturn]] void importador(const db::SessionOptions& o, const std::string& arquivo, const fs::path& saida,
                             ui::Progress& progresso) {
    std::ofstream out(saida);
    int status = 100;
    try {
        auto s = db::Session::open(o);
        ui::ScriptedDialogs dialogs;
        returns::PathFindImport importacao(*s, dialogs, progresso);
        const double r = importacao.importBytes("rota.txt", arquivo, 1, returns::PathFindVariant::Standard);
        out << "resultado " << static_cast<long long>(r) << "\n";
        for (const auto& m : dialogs.shown) out << m.text << "\n";
        const auto& grade = importacao.inconsistencias();
        for (std::size_t i = 0; i < grade.size(); ++i) out << grade.at(i, "DESCRICAO_INCONSISTENCIA").asString() << "\n";
        status = r > 0 ? 0 : 1;
    } catch (const std::exception& e) {
        out << "exceção: " << e.what() << "\n";
    }
    out.close();
    ::_exit(status);
}

TEST_F(Concorrencia, DuasImportacoesDoMesmoPedidoODeixamEmUmSoRomaneio) {
    const auto o = banco("importacoes_simultaneas");
    std::string placa, pedido, cliente;
    {
        auto s = db::Session::open(o);
        placa = db::selectAll(*s, "SELECT MIN(NUMERO_PLACA) FROM NORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A'")
                    .at(0, 0)
                    .asString();
        const auto livre = db::selectAll(*s, "SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE FROM NORVA_VEN.PEDIDO P "
                                             "JOIN NORVA_VEN.PEDIDO_INTEGRACAO I ON I.SEQUENCIAL_PEDIDO = "
                                             "P.SEQUENCIAL_PEDIDO WHERE P.CODIGO_EMPRESA = 1 AND "
                                             "P.SEQUENCIAL_ROMANEIO IS NULL AND P.SITUACAO NOT IN ('C', 'R') "
                                             "ORDER BY 1");
        ASSERT_FALSE(livre.empty());
        pedido = livre.at(0, 0).asString();
        cliente = livre.at(0, 1).asString();
    }
    const std::string parada = returns_files::pathfindStop(placa, "1", cliente, pedido) + "\r\n";
    const std::string cabecalho = returns_files::pathfindHeader(placa, "1", "10", "0") + "\r\n";
    // A's route reaches its first progress report after placing the order.
    std::string rotaA = cabecalho + parada;
    for (int i = 0; i < 250; ++i) rotaA += returns_files::pathfindPolyline("abc") + "\r\n";
    const std::string rotaB = cabecalho + parada;

    Canal aParou, aSegue;
    const pid_t a = ::fork();
    ASSERT_GE(a, 0);
    if (a == 0) {
        ProgressoQueSegura progresso(aParou, aSegue);
        importador(o, rotaA, dir.path() / "a.txt", progresso);
    }
    ASSERT_TRUE(aParou.esperar());
    const pid_t b = ::fork();
    ASSERT_GE(b, 0);
    if (b == 0) {
        ui::NullProgress progresso;
        importador(o, rotaB, dir.path() / "b.txt", progresso);
    }
    const bool esperou = alguemEsperaUmaTrava(o);
    aSegue.sinalizar();
    const int resultadoA = testsupport::saidaDoFilho(a), resultadoB = testsupport::saidaDoFilho(b);
    const std::string saidaA = testsupport::lerArquivo(dir.path() / "a.txt"),
                      saidaB = testsupport::lerArquivo(dir.path() / "b.txt");
    ASSERT_TRUE(esperou) << "B never waited for A:\n" << saidaB;
    EXPECT_EQ(resultadoA, 0) << saidaA;
    EXPECT_EQ(resultadoB, 1) << saidaB;

    auto s = db::Session::open(o);
    const auto romaneio = db::selectAll(*s, "SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.PEDIDO WHERE "
                                            "SEQUENCIAL_PEDIDO = :P",
                                        {{"P", db::Value(std::stoll(pedido))}});
    ASSERT_FALSE(romaneio.empty());
    // A's manifest, by the import A reported.
    ASSERT_EQ(saidaA.rfind("resultado ", 0), 0u) << saidaA;
    const long long retornoA = std::stoll(saidaA.substr(10));
    const auto manifestosA = db::selectAll(*s, "SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.ROMANEIO WHERE "
                                               "ID_RETORNO_ROTEIRIZADOR = :R",
                                           {{"R", db::Value(retornoA)}});
    ASSERT_EQ(manifestosA.size(), 1u);
    const std::string deA = manifestosA.at(0, 0).asString();
    EXPECT_EQ(romaneio.at(0, 0).asString(), deA) << "the order is not on A's manifest";
    EXPECT_NE(saidaB.find(std::string(returns::kMsgOrderOnManifest) + deA + "."), std::string::npos) << saidaB;
}

} // namespace
