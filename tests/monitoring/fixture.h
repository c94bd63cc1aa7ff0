/*
 * Gives each test a seeded session, a scripted HTTP client, scripted dialogs and a fixed clock,
 * and opens the window under test on top of them. SetUp inserts the rows; a test then scripts the
 * answers it needs, opens a window with janela, drives it, and reads the outcome back through
 * textos, estadoRomaneio and logRows. Helpers and windows work on the same session and client, so
 * a second window in one test meets the rows and recorded requests left by the first. The windows
 * use these members directly and must not outlive the fixture.
 */
#pragma once
// An in-memory ERP database with three companies, one per monitoring
// provider, their APIs and resources, and one PathFind manifest (500) with
// two orders on route "RT-9" at points "P1" and "P2".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "database/query.h"
#include "monitoring/monitoramento.h"
#include "support/erp_database.h"
#include "support/scripted_http_client.h"
#include "ui/clock.h"
#include "ui/scripted_dialogs.h"

namespace monitoring_test {

using testsupport::ScriptedAnswer;

// The client's text when nothing listens at the fixture's APIs.
inline const std::string kConexaoRecusada =
    "não foi possível conectar a 127.0.0.1:9 (Couldn't connect to server)";

// Later than this only when a test moves the clock itself; log timestamps can therefore be
// compared as exact text.
inline const db::DateTime kAgora = db::DateTime::fromParts(2026, 12, 15, 10, 0, 0);

class MonitoringTest : public ::testing::Test {
protected:
    // Runs after the constructors, so a derived fixture that put another session into s while
    // being built gets these rows in its own database. A derived SetUp has to call this one before
    // it touches them.
    void SetUp() override {
        // Some values are uneven on purpose for the checks: the plate holds a blank that the
        // window's header drops, and order 101 is inserted first but loads second, so the points
        // must come out as P1, P2. The monitoring state starts as NULL, which estadoRomaneio reads
        // as 0.
        s->executeScript(R"SQL(
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND,
  ID_API_CARGA_TRAFEGUS, CODIGO_PGR_PADRAO, ID_API_RAVEX)
VALUES (1, 3, 'P', 1, NULL, NULL, NULL), (2, 5, 'T', NULL, 2, 'PGR-1', NULL), (3, 4, 'X', NULL, NULL, NULL, 3);
INSERT INTO NORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DOMINIO, USUARIO, SENHA, TOKEN, URL) VALUES
  (1, 'PathFind', ' NORVA ', ' pf.user ', ' pf-secret ', NULL, 'http://127.0.0.1:9/pf'),
  (2, 'Trafegus', NULL, 'tf.user', 'tf-secret', NULL, 'http://127.0.0.1:9/tf'),
  (3, 'Ravex', NULL, 'rx.user', 'rx-secret', NULL, 'http://127.0.0.1:9/rx');
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE,
  PONTEIRO_INTEGRACAO) VALUES
  (1, 1, 'Authenticate', '/login', NULL),
  (2, 1, 'confirmarCarregamento', '/loading', NULL),
  (3, 1, 'consultarliberacaoViagem', '/routes/:idRoute/release', NULL),
  (4, 1, 'liberarViagem', '/routes/:idRoute/release-again', NULL),
  (5, 1, 'consultaliberacaoViagem', '/routes/:idRoute/status', NULL),
  (6, 1, 'reverterliberacaoViagem', '/routes/:idRoute/revert', NULL),
  (7, 2, 'Authenticate', '/', NULL),
  (8, 3, 'Authenticate', '/token', NULL);
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (7, 'João Motorista', 70);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA) VALUES (3, 'ABC 1234');
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, CODIGO_MOTORISTA,
  STATUS_MONITORAMENTO) VALUES (500, 1, 3, 7, NULL), (600, 2, 3, 7, NULL);
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO,
  ORDEM_CARREGAMENTO, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI) VALUES
  (101, 1, 1, 500, 2, 'RT-9', 'P2'), (102, 1, 1, 500, 1, 'RT-9', 'P1'), (201, 2, 1, 600, 1, NULL, NULL);
)SQL");
    }

    // A window for one company and manifest, shown (form show ran).
    std::unique_ptr<monitoring::Monitoramento> janela(std::int64_t empresa = 1, std::int64_t romaneio = 500) {
        auto m = std::make_unique<monitoring::Monitoramento>(
            monitoring::Servicos{*s, http, dialogs, clock, nullptr, "4321"});
        // The header can be read as soon as the caller has the window, so rows that it should
        // reflect are best changed before this call.
        m->formShow(empresa, romaneio);
        return m;
    }

    void exec(const std::string& sql) { db::executeSql(*s, sql); }
    std::string texto(const std::string& sql) {
        auto d = db::selectAll(*s, sql);
        return d.empty() ? "<none>" : d.at(0, 0).asString();
    }
    // The manifest has to exist, because row 0 is read directly.
    int estadoRomaneio(int romaneio = 500) {
        return static_cast<int>(db::selectAll(*s, "SELECT COALESCE(STATUS_MONITORAMENTO, 0) FROM NORVA_VEN.ROMANEIO "
                                                  "WHERE SEQUENCIAL_ROMANEIO = " +
                                                      std::to_string(romaneio))
                                    .at(0, 0)
                                    .asInt());
    }
    // Ordered by id so that tests can address rows by position. The inner join leaves out a log
    // row whose resource has been deleted.
    db::DataSet logRows() {
        return db::selectAll(*s, "SELECT L.*, R.NOME_RECURSO FROM NORVA_MAT.INTEGRACAO_LOG L JOIN "
                                 "NORVA_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO "
                                 "ORDER BY L.ID_INTEGRACAO_LOG");
    }
    // Joins colour and text, so a green "a" becomes "[verde] a" and one comparison of the list
    // checks wording, colour and order.
    static std::vector<std::string> textos(const monitoring::Monitoramento& m) {
        std::vector<std::string> out;
        for (const auto& e : m.log())
            out.push_back(std::string("[") + monitoring::nomeCor(e.cor) + "] " + e.texto);
        return out;
    }
    // A PathFind login answer.
    void loginOk(const std::string& token = "tok-1") {
        // The token is pasted in without escaping, so it must hold no quotes or backslashes.
        http.on("POST", "/pf/login", ScriptedAnswer::ok("{\"token\":\"" + token + "\"}"));
    }

    // Held by pointer so that a derived fixture can replace it, as the full-disk test does.
    std::unique_ptr<db::Session> s = testsupport::openErpSession();
    testsupport::ScriptedHttpClient http;
    ui::ScriptedDialogs dialogs;
    ui::FixedClock clock{kAgora};
};

} // namespace monitoring_test
