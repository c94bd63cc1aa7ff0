// The heavy flows on the server database (PostgreSQL 15 through ODBC, the
// engine that stands in for the ERP's Oracle) against the same work sent by
// psql as one script: the pending list, the PathFind dispatch of 5 000
// orders and the PathFind import of 5 000 stops. A private cluster is
// started for the run (as the tests start theirs) and filled by the demo
// generator; every run's writes are rolled back.
//
// psql runs in a process of its own, so only wall times compare: the CPU
// columns count this process alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "paired.h"
#include "../tests/support/pg_cluster.h"
#include "../tests/support/returns_files.h"
#include "console/console.h"
#include "console/order_queries.h"
#include "database/connection.h"
#include "database/demo/demo.h"
#include "database/query.h"
#include "database/schema/ddl.h"
#include "database/server/routines.h"
#include "database/session.h"
#include "database/sql_literal.h"
#include "database/transaction.h"
#include "dispatch/consultas_remessa.h"
#include "dispatch/gerar_flow.h"
#include "returns/pathfind_import.h"
#include "settings/company_settings.h"
#include "ui/scripted_dialogs.h"
#include "wiring/contexts.h"

namespace fs = std::filesystem;

namespace {

// Compares three flows on a PostgreSQL server, listing pending orders, dispatching them and
// importing a return, each with a psql script that does equivalent work. The first call of
// cluster() creates and fills one database, and each benchmark opens its own session on it. The
// scripts are written before the timing starts: statements with parameters get their values as
// literals, and those that write end in ROLLBACK. On the program's side the two writing benchmarks
// open a transaction before a run and roll it back afterwards, so that the next run finds the same
// orders.
constexpr int kPedidosBanco = 70000;
constexpr int kPedidos = 5000;
constexpr int kRotas = 250;
constexpr int kParadasPorRota = 20;
const char* const kBanco = "bench";

// The cluster and its demo database, made once for the program.
testsupport::PgCluster& cluster() {
    // A function static is set up once; if the lambda throws, it stays unset and the next call
    // tries again. The session used for filling is closed when the lambda ends, so the benchmarks
    // do not inherit it.
    static testsupport::PgCluster* c = [] {
        auto* p = testsupport::PgCluster::shared();
        if (!p) throw std::runtime_error("PostgreSQL not available: " + testsupport::PgCluster::skipReason());
        p->createDatabase(kBanco);
        auto s = db::Session::open(p->options(kBanco));
        db::demo::generate(*s, kPedidosBanco, db::demo::kDefaultSeed);
        db::server::installRoutines(*s);
        // Gathers planner statistics right after the bulk load. Without it the first queries could
        // be planned before the server knows the table sizes, and the timings would depend on when
        // it catches up by itself.
        db::executeSql(*s, "ANALYZE");
        return p;
    }();
    return *c;
}

// A new session for each caller, so a transaction opened by one benchmark is separate from the
// others and from psql.
std::unique_ptr<db::Session> abrir() { return db::Session::open(cluster().options(kBanco)); }

// A value as a SQL literal of PostgreSQL.
std::string literal(const db::Value& v) {
    // Null is tested first because it has a keyword of its own. Numbers go in bare, dates get the
    // TIMESTAMP prefix so that the server does not take them for plain text, and the rest is
    // quoted by sqlLiteral().
    if (v.isNull()) return "NULL";
    if (v.isNumber()) return v.asString();
    if (v.isDate()) return "TIMESTAMP " + db::sqlLiteral(v.asString());
    return db::sqlLiteral(v.asString());
}

// The statement with its :NAME parameters written as literals (a name
// followed by a letter, digit or '_' is another name; "::" is a cast).
std::string comLiterais(const std::string& sql, const std::map<std::string, db::Value>& valores) {
    // Copies the text from left to right and replaces only names found in the map. With P = 5, "A
    // = :P AND B = :P2" becomes "A = 5 AND B = :P2": the second name is read to its end as P2, is
    // not in the map and stays as written.
    std::string out;
    for (std::size_t i = 0; i < sql.size();) {
        // Both colons of a cast are passed over: in "X::TEXT" the first is followed by a colon and
        // the second is preceded by one, so neither starts a name.
        if (sql[i] == ':' && (i == 0 || sql[i - 1] != ':') && i + 1 < sql.size() && sql[i + 1] != ':') {
            std::size_t j = i + 1;
            while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
            auto it = valores.find(sql.substr(i + 1, j - i - 1));
            if (it != valores.end()) {
                out += literal(it->second);
                i = j;
                continue;
            }
        }
        // Reached for ordinary characters and for the colon of an unknown name; the letters after
        // that colon are then copied one at a time by later turns.
        out += sql[i++];
    }
    return out;
}

// Runs a psql script against the demo database; its output is read and
// dropped, as the flow reads every row.
void psql(const fs::path& script) {
    // -X ignores the user's psql start-up file, so the run does not depend on the machine.
    // ON_ERROR_STOP makes psql end with a failure status at the first SQL error; by default it
    // would go on with the script and report success.
    const std::string cmd = "psql -X -q -v ON_ERROR_STOP=1 \"host=127.0.0.1 port=" + std::to_string(cluster().port()) +
                            " user=norva dbname=" + kBanco + "\" -f " + script.string() + " > /dev/null";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("psql failed: " + script.string());
}

// The script's preamble: unaligned rows, the session's key list, one
// transaction (rolled back at the end, as the flow's runs are).
std::string inicioDoScript() {
    // psql connects anew for each script and temporary tables belong to one connection, so the key
    // list has to be set up each time. Scripts that begin with this text must end the transaction
    // themselves.
    std::string s = "\\pset format unaligned\n\\pset tuples_only on\n";
    for (const auto& st : db::schema::keyListStatements(db::schema::Target::Postgres)) s += st + ";\n";
    return s + "BEGIN;\n";
}

// Holds all that a console needs to run without a user. The order of the members matters: they are
// destroyed in reverse, so the console goes first and the session, which the connection receives
// only as a raw pointer, goes last.
struct Console {
    std::unique_ptr<db::Session> session = abrir();
    db::Connection conexao;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    std::unique_ptr<console::Console> console;
    fs::path pasta = fs::temp_directory_path() / "bench_servidor_files";

    Console() {
        conexao.adopt(session.get());
        // Has no WHERE clause, so the folder is set for every company, and it is written outside
        // the transactions that the benchmarks roll back.
        db::executeSql(*session, "UPDATE NORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :P",
                       {{"P", pasta.string()}});
        console = std::make_unique<console::Console>(conexao, dialogs, progress);
        console->selecionarEmpresa(1);
        // The period is 150 days long and ends 30 days ahead, so it runs from 120 days before
        // today to 30 days after it.
        console->dataFinal = session->now().startOfDay().addDays(30);
        console->dataInicial = console->dataFinal.addDays(-150);
        console->orderPage = console::OrderPage::Pendentes;
    }
    // The values come from the console's own dates and company settings, which keeps the period in
    // the script the same as the one the flow uses.
    std::map<std::string, db::Value> periodo() const {
        return {{"CODIGO_EMPRESA", db::Value(1)},
                {"FILTRO", db::Value(settings::readCompanySettings(*session, 1).filtroData)},
                {"DATA_INICIAL", db::Value(console->dataInicial)},
                {"DATA_FINAL", db::Value(console->dataFinal)}};
    }
    // The query builder takes the date filter as one character; an empty setting is passed on as
    // '?', which avoids reading the first character of an empty string.
    std::string listaComLiterais() const {
        const std::string filtro = settings::readCompanySettings(*session, 1).filtroData;
        return comLiterais(console::queries::listaSql(session->dialect(), console::queries::Lista::Pendentes,
                                                      filtro.empty() ? '?' : filtro[0]),
                           periodo());
    }
};

void BM_ServidorPendentesPareado(benchmark::State& state) {
    Console c;
    const fs::path script = fs::temp_directory_path() / "bench_servidor_lista.sql";
    // The temporary stream is destroyed at the end of this statement, so the script is flushed and
    // closed before psql opens it. It needs no transaction, since it only reads.
    std::ofstream(script) << "\\pset format unaligned\n\\pset tuples_only on\n" << c.listaComLiterais() << ";\n";
    bench::Pair par{"server pending list", 2.0, 5, [&] { c.console->localizar(); }, [&] { psql(script); }};
    par.wallOnly = true;
    bench::runPaired(state, par);
    // Taken from the list as the last localizar() left it.
    state.counters["rows"] = static_cast<double>(c.console->pedidos.data.size());
}

void BM_ServidorGerarPareado(benchmark::State& state) {
    Console c;
    // Optional because the transaction begins in one callback and ends in another. Declared after
    // the console's holder, it is also destroyed before the session it works on.
    std::optional<db::Transaction> t;
    const fs::path script = fs::temp_directory_path() / "bench_servidor_gerar.sql";
    // Reloads the pending list, ticks its first rows and returns their order numbers. Since the
    // script and the flow both start from this list, they work on the same orders. With fewer than
    // 5000 pending orders both sides shrink alike.
    auto marcar = [&] {
        c.console->reabrir(console::OrderPage::Pendentes);
        auto& l = c.console->pedidos;
        const std::size_t n = std::min<std::size_t>(kPedidos, l.data.size());
        for (std::size_t r = 0; r < n; ++r) l.setTicked(r, true);
        std::vector<long long> marcados;
        for (std::size_t r = 0; r < n; ++r) marcados.push_back(l.data.at(r, "SEQUENCIAL_PEDIDO").asInt());
        return marcados;
    };
    {
        // The same work as one script: the key list, the four file
        // statements with every row read, one integration record per order
        // (update-or-insert with its sequence draw), the list again.
        const auto marcados = marcar();
        const auto& d = c.session->dialect();
        std::string s = inicioDoScript();
        for (long long n : marcados)
            s += "INSERT INTO pg_temp.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, " + std::to_string(n) + ");\n";
        for (auto consulta : {dispatch::qryRemessaCliente(d), dispatch::qryRemessaProduto(d),
                              dispatch::qryRemessaPedido(d), dispatch::qryRemessaItensPedido(d)}) {
            // The company is put in first and the query's own parameters after it, so a query that
            // brings its own CODIGO_EMPRESA wins.
            std::map<std::string, db::Value> valores{{"CODIGO_EMPRESA", db::Value(1)}};
            for (const auto& [nome, valor] : consulta.params) valores[nome] = valor;
            s += comLiterais(consulta.sql, valores) + ";\n";
        }
        // The conflict clause turns the insert into an update when the order already has an
        // integration record. The sequence is drawn in either case, and PostgreSQL does not give
        // drawn numbers back on a rollback.
        for (long long n : marcados)
            s += "INSERT INTO NORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, "
                 "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (NEXTVAL('NORVA_VEN.SQ_PEDIDO_INTEGRACAO'), " +
                 std::to_string(n) +
                 ", 'L', 'E', 'REMESSA_PEDIDO.txt') ON CONFLICT (SEQUENCIAL_PEDIDO) DO UPDATE SET SITUACAO_PEDIDO = "
                 "excluded.SITUACAO_PEDIDO, SITUACAO_INTEGRACAO = excluded.SITUACAO_INTEGRACAO, NOME_ARQUIVO = "
                 "excluded.NOME_ARQUIVO;\n";
        // The rollback removes the key list entries and the integration records, so the script can
        // run again from the same state.
        s += c.listaComLiterais() + ";\nROLLBACK;\n";
        std::ofstream(script) << s;
        state.counters["orders"] = static_cast<double>(marcados.size());
    }
    bench::Pair par{"server dispatch PathFind (5 000 orders)", 2.0, 3,
                             [&] {
                                 // A run that stops early would look fast, so any result other
                                 // than a completed dispatch is raised as an error.
                                 if (dispatch::B_GerarClick(wiring::contextoGerar(*c.console)) !=
                                     dispatch::ResultadoGerar::Concluido)
                                     throw std::runtime_error("dispatch did not complete");
                             },
                             [&] { psql(script); },
                             [&] {
                                 // Files are not covered by a database rollback, so those of the
                                 // previous run are removed by hand. The transaction is opened
                                 // next, and the ticking comes last because it reloads the list.
                                 fs::remove_all(c.pasta);
                                 t.emplace(*c.session);
                                 marcar();
                             },
                             [&] {
                                 // Takes back what the dispatch wrote to the database, so the next
                                 // run finds the same orders pending.
                                 t->rollback();
                                 t.reset();
                             }};
    par.wallOnly = true;
    bench::runPaired(state, par);
    fs::remove_all(c.pasta);
}

// The PathFind import of 250 routes and 5 000 stops, against the same rows
// written by one script: per stop the look-up of its order, its link, its
// order's manifest; per route the manifest; the stop sequencing in one
// statement at the end.
void BM_ServidorImportarPareado(benchmark::State& state) {
    // The file for the importer and the script for psql are built in one loop, so both describe
    // the same routes, plates and orders in the same sequence.
    auto s = abrir();
    const auto params = settings::readCompanySettings(*s, 1);
    std::vector<std::string> placas, pedidos;
    {
        auto p = db::selectAll(*s, "SELECT NUMERO_PLACA FROM NORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' "
                                   "AND CODIGO_PROPRIETARIO IS NOT NULL ORDER BY CODIGO_EQUIPAMENTO");
        for (std::size_t i = 0; i < p.size(); ++i) placas.push_back(p.at(i, 0).asString());
        // Only orders without a manifest and not in situation C or R qualify; the fixed sort makes
        // both sides take them in the same sequence.
        auto o = db::selectAll(*s, "SELECT SEQUENCIAL_PEDIDO FROM NORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1 "
                                   "AND SEQUENCIAL_ROMANEIO IS NULL AND COALESCE(SITUACAO, 'A') NOT IN ('C', 'R') "
                                   "ORDER BY SEQUENCIAL_PEDIDO FETCH FIRST 5000 ROWS ONLY");
        for (std::size_t i = 0; i < o.size(); ++i) pedidos.push_back(o.at(i, 0).asString());
    }
    // The loop below reads pedidos[n] without wrapping, up to n = 4999, and divides by the number
    // of plates, so both lists are checked before anything is built.
    if (placas.empty() || pedidos.size() < static_cast<std::size_t>(kRotas * kParadasPorRota)) {
        state.SkipWithError("not enough vehicles or free orders");
        return;
    }
    std::string arquivo;
    std::string script = inicioDoScript();
    script += "INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
              "NOME_ARQUIVO, SITUACAO) VALUES (NEXTVAL('NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR'), 1, LOCALTIMESTAMP(0), "
              "'rotas.txt', 'F');\n";
    // CURRVAL gives the number last drawn in the same session, so this works only after the insert
    // above has called NEXTVAL. It lets the script refer to a return whose id is not known while
    // the text is being written.
    const std::string retorno = "CURRVAL('NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR')";
    std::size_t n = 0;
    for (int r = 0; r < kRotas; ++r) {
        const std::string& placa = placas[static_cast<std::size_t>(r) % placas.size()];
        arquivo += returns_files::pathfindHeader(placa, std::to_string(kParadasPorRota), "184.25", "37.80") + "\r\n";
        arquivo += returns_files::pathfindPolyline("_p~iF~ps|U_ulLnnqC_mqNvxq`@") + "\r\n";
        const std::string p = literal(db::Value(placa));
        // Plates are compared without outer spaces and with hyphens turned into blanks, so
        // "ABC-1234" and "ABC 1234" are the same vehicle.
        script += "SELECT E.CODIGO_EQUIPAMENTO FROM NORVA_FRO.EQUIPAMENTO E WHERE E.ATIVO_INATIVO = 'A' AND "
                  "REPLACE(TRIM(E.NUMERO_PLACA), '-', ' ') = REPLACE(TRIM(" + p + "), '-', ' ') ORDER BY 1;\n";
        // MIN without GROUP BY yields exactly one row. A plate that matches no vehicle still gets
        // its manifest, with an empty vehicle, and one that matches several does not get several
        // manifests. The manifest number is therefore drawn once per route.
        script += "INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, EXPEDIDO, "
                  "VALOR_FRETE, POSSUI_ROMANEIO_TRANSBORDO, KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, "
                  "IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, "
                  "PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, LIBERADO, TIPO_TRANSPORTE, "
                  "LOCAL_EXPEDICAO, CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, KM_FINAL, USUARIO_VISTO, "
                  "CODIGO_VEICULO, VALOR_PEDAGIO, ID_RETORNO_ROTEIRIZADOR, POLYLINE_ROTEIRIZADOR) SELECT "
                  "NEXTVAL('NORVA_VEN.SQ_ROMANEIO'), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'PR', 'L', "
                  "'0', 'E', LOCALTIMESTAMP(0), LOCALTIMESTAMP(0), 184.25, CURRENT_USER, MIN(E.CODIGO_EQUIPAMENTO), "
                  "37.80, " + retorno + ", '_p~iF~ps|U_ulLnnqC_mqNvxq`@' FROM NORVA_FRO.EQUIPAMENTO E WHERE "
                  "E.ATIVO_INATIVO = 'A' AND REPLACE(TRIM(E.NUMERO_PLACA), '-', ' ') = REPLACE(TRIM(" + p +
                  "), '-', ' ');\n";
        for (int k = 0; k < kParadasPorRota; ++k, ++n) {
            // n runs on across the routes, so each of the 5000 stops takes a different order;
            // using one twice would put it on two manifests.
            const std::string& pedido = pedidos[n];
            arquivo += returns_files::pathfindStop(placa, std::to_string(k + 1), "1", pedido) + "\r\n";
            script += "SELECT P.CODIGO_EMPRESA, P.SEQUENCIAL_ROMANEIO, P.SITUACAO, P.SEQUENCIAL_LOCAL_ENTREGA FROM "
                      "NORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = " + pedido + ";\n";
            script += "INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                      "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) VALUES "
                      "(NEXTVAL('NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO'), " + retorno + ", 1, " + p + ", " +
                      std::to_string(k + 1) + ", " + pedido + ");\n";
            // CURRVAL is the manifest of the current route, because the next number is drawn only
            // by the next route's insert. The stops must therefore stay between the two manifest
            // inserts.
            script += "UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = CURRVAL('NORVA_VEN.SQ_ROMANEIO'), "
                      "USUARIO_INCLUSAO_ROMANEIO = CURRENT_USER, DATA_INCLUSAO_ROMANEIO = LOCALTIMESTAMP(0) WHERE "
                      "SEQUENCIAL_PEDIDO = " + pedido + ";\n";
        }
    }
    // Comes after the loop because the whole file text has to be there before it can be stored.
    script += "UPDATE NORVA_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = " + literal(db::Value(arquivo)) +
              "::bytea WHERE ID_RETORNO_ROTEIRIZADOR = " + retorno + ";\n";
    // Within each manifest the stop loaded last is delivered first. With 20 stops, loading
    // position 20 gets delivery 1 and is loaded at 20 + 1 - 1 = 20, while position 1 gets delivery
    // 20 and is loaded at 1. With cross docking the loading order equals the delivery order. The
    // order number decides between equal positions.
    script += "UPDATE NORVA_VEN.PEDIDO SET ORDEM_ENTREGA = S.ENTREGA, ORDEM_CARREGAMENTO = CASE WHEN "
              "S.CROSS_DOCKING = 1 THEN S.ENTREGA ELSE S.N + 1 - S.ENTREGA END FROM (SELECT P.SEQUENCIAL_PEDIDO, "
              "COALESCE(R.CROSS_DOCKING, 0) CROSS_DOCKING, COUNT(*) OVER (PARTITION BY P.SEQUENCIAL_ROMANEIO) N, "
              "ROW_NUMBER() OVER (PARTITION BY P.SEQUENCIAL_ROMANEIO ORDER BY L.ORDEM_CARREGAMENTO DESC, "
              "P.SEQUENCIAL_PEDIDO DESC) ENTREGA FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L JOIN NORVA_VEN.PEDIDO P "
              "ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO JOIN NORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = "
              "P.SEQUENCIAL_ROMANEIO WHERE L.ID_RETORNO_ROTEIRIZADOR = " + retorno +
              ") S WHERE PEDIDO.SEQUENCIAL_PEDIDO = S.SEQUENCIAL_PEDIDO;\nROLLBACK;\n";
    const fs::path caminho = fs::temp_directory_path() / "bench_servidor_importar.sql";
    std::ofstream(caminho) << script;

    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    std::optional<db::Transaction> t;
    bench::Pair par{"server import PathFind (5 000 stops)", 2.0, 3,
                             [&] {
                                 // A new importer for each run, set up from the company settings
                                 // read once at the start, so that reading is not part of the
                                 // timing.
                                 returns::PathFindImport reader(*s, dialogs, progress);
                                 reader.fretePadrao = db::Value(params.fretePadrao);
                                 reader.idTipoDespesaPedagio =
                                     params.idTipoDespesaPedagio
                                         ? db::Value(static_cast<long long>(*params.idTipoDespesaPedagio))
                                         : db::Value();
                                 // A result that is not positive means the import wrote no return;
                                 // the last dialog text is added because it carries the reason
                                 // shown to the user.
                                 if (reader.importBytes("rotas.txt", arquivo, 1, returns::PathFindVariant::Standard) <=
                                     0)
                                     throw std::runtime_error("import refused: " +
                                                              (dialogs.shown.empty() ? "" : dialogs.shown.back().text));
                             },
                             [&] { psql(caminho); }, [&] { t.emplace(*s); },
                             [&] {
                                 // Frees the orders again. Without this the next run would meet
                                 // orders that already have a manifest.
                                 t->rollback();
                                 t.reset();
                             }};
    par.wallOnly = true;
    bench::runPaired(state, par);
    state.counters["stops"] = kRotas * kParadasPorRota;
}

// One iteration with manual time, as runPaired() does the repeating and the benchmark reports the
// time it is given instead of its own clock.
BENCHMARK(BM_ServidorPendentesPareado)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ServidorGerarPareado)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ServidorImportarPareado)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
