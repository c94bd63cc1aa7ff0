// The integration console tables: one API per monitoring provider, with the
// resources the monitoring window calls, all on 127.0.0.1 (the demo's fake
// services' simulator), and a few logged exchanges.
#include "database/demo/demo_internal.h"

namespace db::demo {

// Fills the integration console with the provider APIs, the resources called on them and two
// sample log entries, one successful and one failed. A resource gets its id from its position in
// the array, and the log rows name resources by that number, so the array's order is part of the
// data. Times are taken relative to the context's clock, which makes the entries look a day old
// whenever the demo is generated.
void loadIntegrationSettings(Context& c) {
    Session& s = c.session;
    Insert api(s, "NORVA_MAT.INTEGRACAO_API", {"ID_INTEGRACAO_API", "NOME", "DOMINIO", "USUARIO", "SENHA", "URL"});
    // All three point at the providers' simulator (roteirizacao-simulador,
    // started by scripts/demo), one path prefix per provider.
    const std::string simulator = "http://127.0.0.1:" + std::to_string(kSimulatorPort);
    // Ids 1 to 3 are what the api field of the resources below refers to. The URL holds the
    // provider's prefix on the simulator, while each resource stores just the path below it.
    api.row({1, "PathFind API", "NORVA", "norva.integracao", "demo-pathfind", simulator + "/pathfind"});
    api.row({2, "Trafegus", Value(), "norva.trafegus", "demo-trafegus", simulator + "/trafegus/ws"});
    api.row({3, "Ravex 2.0", Value(), "norva.ravex", "demo-ravex", simulator + "/ravex/api"});

    struct Resource {
        int api;
        const char* name;
        const char* path;
    };
    // The position decides the id: API 1 holds 1 to 6, API 2 holds 7 to 18 and API 3 holds 19 to
    // 38. Inserting an entry in the middle renumbers all those after it and leaves the log rows
    // pointing at the wrong resource; new entries fit best at the end. Authenticate occurs once
    // per API, so a name identifies a resource only together with its API.
    const Resource resources[] = {
        {1, "Authenticate", "/v1/login"},
        {1, "confirmarCarregamento", "/v1/routes/loading-confirmation"},
        {1, "consultarliberacaoViagem", "/v1/routes/:idRoute/release"},
        {1, "liberarViagem", "/v1/routes/:idRoute/release"},
        {1, "consultaliberacaoViagem", "/v1/routes/:idRoute/release/status"},
        {1, "reverterliberacaoViagem", "/v1/routes/:idRoute/release/revert"},
        {2, "Authenticate", "/"},
        {2, "BuscarVeiculo", "/veiculo/"},
        {2, "EnviarVeiculo", "/veiculo"},
        {2, "BuscarMotorista", "/motorista/"},
        {2, "EnviarMotorista", "/motorista"},
        {2, "BuscarAjudante", "/ajudante/"},
        {2, "EnviarAjudante", "/ajudante"},
        {2, "BuscarTransportador", "/transportador/"},
        {2, "EnviarTransportador", "/transportador"},
        {2, "InserirViagem", "/viagem"},
        {2, "AtualizarViagem", "/viagem/:id_viagem/status"},
        {2, "cancelarViagem", "/viagem/:id_viagem/status"},
        {3, "Authenticate", "/token"},
        {3, "localizarViagemFaturadaIdentificador", "/v1/viagens-faturadas/identificador/"},
        {3, "enviarViagemFaturada", "/v1/viagens-faturadas"},
        {3, "cancelarViagemFaturada", "/v1/viagens-faturadas/:id_viagem_monitoramento/cancelar"},
        {3, "localizarEntrega", "/v1/viagens/:id_viagem_monitoramento/entregas/:id_integracao_ravex_pedido"},
        {3, "enviarEntregas", "/v1/viagens/:id_viagem_monitoramento/entregas"},
        {3, "enviarNotasFiscais", "/v1/viagens/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas"},
        {3, "enviarItensNotasFiscais",
         "/v1/viagens/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas/"
         ":id_integracao_monitoramento_nota/itens"},
        {3, "enviarGrupoReferencia", "/v1/grupos-referencia"},
        {3, "enviarPontoReferencia", "/v1/pontos-referencia"},
        {3, "obterEstado", "/v1/estados?sigla=:sigla&pais=:pais"},
        {3, "obterCidade", "/v1/cidades?estadoId=:estadoId&nome=:nome"},
        {3, "enviarProdutos", "/v1/produtos"},
        {3, "enviarPedido", "/v1/pedidos"},
        {3, "enviarItensPedido", "/v1/pedidos/:id_pedido/itens"},
        {3, "enviarTipoVeiculo", "/v1/tipos-veiculo"},
        {3, "localizarTransportadora", "/v1/transportadoras/documento/"},
        {3, "enviarVeiculo", "/v1/veiculos"},
        {3, "obterRotas", "/v1/roteirizador/rotas?"},
        {3, "obterItensRota", "/v1/roteirizador/rotas/:id_rota/itens"},
    };
    Insert resource(s, "NORVA_MAT.INTEGRACAO_RECURSO",
                    {"ID_INTEGRACAO_RECURSO", "ID_INTEGRACAO_API", "NOME_RECURSO", "STORED_PROCEDURE",
                     "PONTEIRO_INTEGRACAO", "FREQUENCIA"});
    int id = 1;
    // Computed once, so all resources start from the same moment one day back, stored as text in
    // the Brazilian date format.
    const std::string pointer = c.now.addDays(-1).toBrazilianDateTime();
    // The path goes into the STORED_PROCEDURE column; placeholders such as :idRoute are stored as
    // written, not replaced here.
    for (const auto& r : resources) resource.row({id++, r.api, r.name, r.path, pointer, 60});

    Insert log(s, "NORVA_MAT.INTEGRACAO_LOG",
               {"ID_INTEGRACAO_LOG", "ID_INTEGRACAO_RECURSO", "TIMESTAMP_LOG", "IDENTIFICADOR", "CHAVE", "SITUACAO",
                "JSON_ENVIO", "JSON_RETORNO", "MENSAGEM_RETORNO", "RESOLVE_INTEGRACAO"});
    // Resource 19 is Authenticate of API 3. The reply is stored twice, as the returned JSON and as
    // the message, and the closing 0 contrasts with the 1 of the failed entry below.
    log.row({1, 19, c.now.addDays(-1).toBrazilianDateTime(), "Atualização Token INCLUSÃO", "0", "Integração Concluida",
             "{}", "{\"access_token\":\"(expirado)\",\"token_type\":\"bearer\"}",
             "{\"access_token\":\"(expirado)\",\"token_type\":\"bearer\"}", 0});
    // Resource 37 is obterRotas of API 3. Here the reply column holds plain error text instead of
    // JSON, so a reader of this table has to cope with both.
    log.row({2, 37, c.now.addDays(-1).toBrazilianDateTime(), "Atualização de Rotas Pendente INCLUSÃO", "0",
             "Integração Pendente (Falha)", "{}", "Connection refused", "Connection refused", 1});
    // Log ids 1 and 2 are taken above, so 3 is the next free one. Adding a log row means raising
    // this number too.
    startSequence(c, "NORVA_MAT.SQ_INTEGRACAO_LOG", 3);
}

} // namespace db::demo
