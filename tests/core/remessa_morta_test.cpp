// A dispatch killed at every write, sync and rename of its files and at
// every write that reaches the database, as a kill -9 stops it. After the
// next opening of the database (any command) the planner's folder and the
// records agree: either every file of the set is published and its orders
// are recorded as sent, or no file is published and the orders are still
// pending. No hidden temporary is left in the folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "database/connection.h"
#include "database/demo/demo.h"
#include "database/query.h"
#include "database/session.h"
#include "dispatch/gerar_flow.h"
#include "support/fault_files.h"
#include "support/fault_vfs.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialogs.h"
#include "wiring/contexts.h"

namespace fs = std::filesystem;
using testsupport::FaultFiles;
using testsupport::FaultVfs;

namespace {

std::unique_ptr<db::Session> abrir(const fs::path& banco, bool criar = false) {
    db::SessionOptions o;
    o.dataFolder = banco;
    o.createMissing = criar;
    return db::Session::open(o);
}

void copiar(const fs::path& de, const fs::path& para) {
    fs::remove_all(para);
    fs::copy(de, para, fs::copy_options::recursive);
}

// Every name in the folder, hidden ones too, sorted; digits as '#' (the
// generic planner's names carry the time of the run).
std::vector<std::string> nomes(const fs::path& pasta) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pasta, ec)) {
        std::string nome = e.path().filename().string();
        for (char& c : nome)
            if (c >= '0' && c <= '9') c = '#';
        out.push_back(nome);
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Estado {
    std::vector<std::string> arquivos;
    long long registrados = 0;
};

class RemessaMorta : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;
    FaultVfs vfs;
    fs::path antes = dir.path() / "antes";
    fs::path banco = dir.path() / "banco";
    fs::path exportacao = dir.path() / "exportacao";

    // The demo database with the company's export folder outside the
    // database folder, so every copy of the database writes to it.
    void prepararBanco(int empresa) {
        auto s = abrir(antes, true);
        db::demo::generate(*s, 100, 7); // pending orders for both companies
        db::executeSql(*s, "UPDATE NORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :P WHERE CODIGO_EMPRESA = :E",
                       {{"P", exportacao.string()}, {"E", empresa}});
    }

    // The dispatch of every pending order of the company in a child process,
    // stopped by `armar`; true when the process was killed.
    bool morta(int empresa, const std::function<void(FaultFiles&)>& armar) {
        copiar(antes, banco);
        fs::remove_all(exportacao);
        const pid_t pid = ::fork();
        if (pid == 0) {
            int status = 1;
            try {
                auto session = abrir(banco);
                db::Connection conexao;
                conexao.adopt(session.get());
                ui::ScriptedDialogs dialogs;
                ui::NullProgress progresso;
                console::Console console(conexao, dialogs, progresso);
                console.selecionarEmpresa(empresa);
                console.dataInicial = db::DateTime::fromParts(2000, 1, 1);
                console.dataFinal = db::DateTime::fromParts(2099, 12, 31);
                console.orderPage = console::OrderPage::Pendentes;
                console.reabrir(console.orderPage);
                console.pedidos.selectAll();
                FaultFiles arquivos;
                dispatch::DependenciasGerar deps;
                deps.arquivos = &arquivos;
                armar(arquivos);
                const auto r = dispatch::B_GerarClick(wiring::contextoGerar(console), deps);
                FaultVfs::disarm();
                status = r == dispatch::ResultadoGerar::Concluido ? 0 : 1;
            } catch (...) {
            }
            ::_exit(status);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const int saida = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (saida == FaultVfs::kKilledStatus || saida == FaultFiles::kMorto) return true;
        EXPECT_EQ(saida, 0) << "the dispatch failed without being killed";
        return false;
    }

    // What the next command sees once it has opened the database.
    Estado depois() {
        auto s = abrir(banco);
        Estado e;
        e.arquivos = nomes(exportacao);
        e.registrados =
            db::selectAll(*s, "SELECT COUNT(*) N FROM NORVA_VEN.PEDIDO_INTEGRACAO").field("N").asInt();
        return e;
    }

    // Kills at every step the arming function counts, n = 1, 2… until the
    // dispatch completes: the state is the one before up to a point and the
    // complete one from then on.
    void todasAsMortes(int empresa, const char* oQue, const std::function<void(FaultFiles&, long)>& armar) {
        copiar(antes, banco);
        fs::remove_all(exportacao);
        const Estado inicial = depois();
        ASSERT_TRUE(inicial.arquivos.empty());
        long primeiraCompleta = 0, n = 1;
        Estado completo;
        for (; n < 3000; ++n) {
            const bool foiMorta = morta(empresa, [&](FaultFiles& f) { armar(f, n); });
            const Estado e = depois();
            SCOPED_TRACE(std::string(oQue) + " " + std::to_string(n));
            for (const auto& nome : e.arquivos) EXPECT_NE(nome.front(), '.') << "temporary left: " << nome;
            if (e.arquivos.empty()) {
                EXPECT_EQ(e.registrados, inicial.registrados) << "orders recorded without their files";
                EXPECT_EQ(primeiraCompleta, 0) << "a later kill went back to the state before";
            } else {
                EXPECT_GT(e.registrados, inicial.registrados) << "files published for orders still pending";
                if (primeiraCompleta == 0) {
                    primeiraCompleta = n;
                    completo = e;
                }
                EXPECT_EQ(e.arquivos, completo.arquivos);
                EXPECT_EQ(e.registrados, completo.registrados);
            }
            if (!foiMorta) break;
        }
        ASSERT_LT(n, 3000);
        EXPECT_GT(primeiraCompleta, 1) << oQue << ": no kill before the commit";
        std::printf("%s: killed at steps 1..%ld; nothing sent up to %ld, everything from %ld\n", oQue, n - 1,
                    primeiraCompleta - 1, primeiraCompleta);
    }
};

struct Caso {
    int empresa;
    const char* nome;
    std::size_t arquivos;
};
constexpr Caso kCasos[] = {{1, "PathFind", 3}, {5, "genérico", 2}};

TEST_F(RemessaMorta, MortaEmQualquerPassoDosArquivosPublicaTudoOuNada) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        prepararBanco(c.empresa);
        todasAsMortes(c.empresa, c.nome, [](FaultFiles& f, long n) { f.matarNa(static_cast<int>(n)); });
        EXPECT_EQ(depois().arquivos.size(), c.arquivos);
        fs::remove_all(antes);
    }
}

TEST_F(RemessaMorta, MortaEmQualquerEscritaDoBancoPublicaTudoOuNada) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        prepararBanco(c.empresa);
        todasAsMortes(c.empresa, c.nome, [](FaultFiles&, long n) { FaultVfs::arm(n, FaultVfs::Fault::Kill); });
        EXPECT_EQ(depois().arquivos.size(), c.arquivos);
        fs::remove_all(antes);
    }
}

} // namespace
