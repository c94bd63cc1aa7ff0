// "Processa Retorno" of layout 4 on arbitrary answers of the Ravex router:
// the routes answer and the route items answer (the input's two parts, cut
// at the first line "@@"), through the whole fetch on an in-memory
// database: plates, distances, order numbers, loading orders, manifests.
// A plain program over the corpus of ravex_answer and its mutations (ctest
// Fuzz.ravex_answer.flow); the fuzz target reads the same answers without
// the window.
#include <memory>
#include <string>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "errors/abort.h"
#include "fuzz_http.h"
#include "fuzz_input.h"
#include "fuzz_target.h"
#include "monitoring/monitoramento.h"
#include "ui/clock.h"
#include "ui/scripted_dialogs.h"

namespace {

struct RavexSandbox {
    std::unique_ptr<db::Session> session = db::Session::open(db::SessionOptions{});
    fuzz::CannedHttpClient http;
    ui::ScriptedDialogs dialogs;
    ui::FixedClock clock{db::DateTime::fromParts(2026, 12, 15, 10, 0, 0)};

    RavexSandbox() {
        db::createSchema(*session);
        session->registerProcedure("NORVA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS",
                                   [](db::Session&, const std::vector<db::Value>&) {});
        session->executeScript(R"SQL(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (3, 'Empresa', '1');
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, ID_API_RAVEX)
  VALUES (3, 4, 'X', 3);
INSERT INTO NORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL)
  VALUES (3, 'Ravex', 'rx.user', 'rx-secret', 'http://127.0.0.1:9/rx');
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE,
  PONTEIRO_INTEGRACAO) VALUES (8, 3, 'Authenticate', '/token', NULL), (9, 3, 'obterRotas', '/rotas?', NULL),
  (10, 3, 'obterItensRota', '/rotas/:id_rota/itens', NULL);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO) VALUES
  (10, ' ABC-1234 ', 'A'), (11, 'XYZ9876', 'A');
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (700, 3);
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES
  (301, 3, 1, NULL, NULL), (302, 3, 1, NULL, NULL), (303, 3, 1, NULL, NULL), (307, 3, 1, 700, NULL),
  (308, 3, 1, NULL, 'C'), (101, 1, 1, NULL, NULL);
)SQL");
        http.bodies["/rx/token"] = R"({"access_token":"rx-token","token_type":"bearer"})";
    }

    // Undoes what a fetch wrote, so every run starts alike.
    void reset() {
        session->executeScript(
            "DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR; DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO;"
            "DELETE FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 700; DELETE FROM NORVA_MAT.INTEGRACAO_LOG;"
            "UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL "
            "WHERE SEQUENCIAL_PEDIDO <> 307;"
            "UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = NULL;");
        dialogs.shown.clear();
    }
    std::int64_t count(const std::string& sql) { return db::selectAll(*session, sql).at(0, 0).asInt(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RavexSandbox sandbox;
    const auto parts = fuzz::split(fuzz::asText(data, size), "\n@@\n", 2);
    sandbox.reset();
    sandbox.http.bodies["/rx/rotas"] = parts[0];
    sandbox.http.bodies["/rx/rotas/*"] = parts.size() > 1 ? parts[1] : std::string();

    monitoring::Monitoramento janela(
        monitoring::Servicos{*sandbox.session, sandbox.http, sandbox.dialogs, sandbox.clock});
    janela.modoConsole();
    janela.formShow(3);
    try {
        janela.btnProcessaRetornoClick();
    } catch (const errors::SilentAbort&) {
    }

    // Only orders of the company that were free and not cancelled are placed,
    // each on a manifest that exists and is linked to a return record.
    fuzz::require(sandbox.count("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (101, 308) "
                                "AND SEQUENCIAL_ROMANEIO IS NOT NULL") == 0);
    fuzz::require(sandbox.count("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO IS NOT NULL "
                                "AND NOT EXISTS (SELECT 1 FROM NORVA_VEN.ROMANEIO R "
                                "WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO)") == 0);
    fuzz::require(sandbox.count("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO <> 700 "
                                "AND NOT EXISTS (SELECT 1 FROM NORVA_VEN.RETORNO_ROTEIRIZADOR T "
                                "WHERE T.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR)") == 0);
    return 0;
}
