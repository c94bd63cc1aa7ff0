// The PathFind trip service's answers (the login, then one answer per call,
// cut at lines "@@", each with an optional status line of three digits)
// through the window's actions Envia, Resolve and Cancela on manifest 500:
// the token and field lookups, the masking of secrets before the log, the
// exchange-log rows. The database is rolled back after every run.
// A plain program over the corpus of pathfind_answer and its mutations
// (ctest Fuzz.pathfind_answer.flow); the fuzz target reads the same answers
// without the window.
#include <string>

#include "database/transaction.h"
#include "fuzz_target.h"
#include "monitoring/json_fields.h"
#include "monitoring_sandbox.h"

namespace {

const char* const kScript = R"SQL(
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND)
  VALUES (1, 3, 'P', 1);
INSERT INTO NORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DOMINIO, USUARIO, SENHA, TOKEN, URL) VALUES
  (1, 'PathFind', 'NORVA', 'pf.user', 'pf-secret-77', NULL, 'http://127.0.0.1:9/pf');
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE,
  PONTEIRO_INTEGRACAO) VALUES
  (1, 1, 'Authenticate', '/login', NULL), (2, 1, 'confirmarCarregamento', '/loading', NULL),
  (3, 1, 'consultarliberacaoViagem', '/routes/:idRoute/release', NULL),
  (4, 1, 'liberarViagem', '/routes/:idRoute/release-again', NULL),
  (5, 1, 'consultaliberacaoViagem', '/routes/:idRoute/status', NULL),
  (6, 1, 'reverterliberacaoViagem', '/routes/:idRoute/revert', NULL);
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (7, 'João Motorista', 70);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA) VALUES (3, 'ABC 1234');
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, CODIGO_MOTORISTA,
  STATUS_MONITORAMENTO) VALUES (500, 1, 3, 7, NULL);
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO,
  ORDEM_CARREGAMENTO, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI) VALUES
  (101, 1, 1, 500, 2, 'RT-9', 'P2'), (102, 1, 1, 500, 1, 'RT-9', 'P1');
)SQL";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MonitoringSandbox sandbox(kScript);
    const std::string_view input = fuzz::asText(data, size);
    sandbox.http.load(input);
    // Whatever the run writes (state, token, log rows) is undone at the end.
    db::Transaction run(*sandbox.session);

    monitoring::Monitoramento window(
        monitoring::Servicos{*sandbox.session, sandbox.http, sandbox.dialogs, sandbox.clock, nullptr, "4321"});
    sandbox.runActions(window, 1, 500);

    // Only the states the flows write, and no secret anywhere it was shown
    // or logged: the password, as it is or as the Basic value.
    const int state = sandbox.manifestState(500);
    fuzz::require(state >= 0 && state <= 3);
    sandbox.requireNoSecret(window, {"pf-secret-77", net::basicCredential("pf.user", "pf-secret-77")});
    // Masking twice changes nothing: a masked copy holds no more secrets.
    const std::string masked = monitoring::mascararSegredos(input);
    fuzz::require(monitoring::mascararSegredos(masked) == masked);
    run.rollback();
    sandbox.endRun();
    return 0;
}
