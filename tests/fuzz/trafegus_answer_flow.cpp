// The Trafegus trip service's answers (one per call, cut at lines "@@",
// each with an optional status line of three digits) through the window's
// actions Envia, Resolve and Cancela on manifest 600: the master-data
// lookups and creations, the trip insert and its status changes, the field
// lookups, the masking of secrets before the log, the exchange-log rows.
// The database is rolled back after every run. A plain program over the
// corpus of trafegus_answer and its mutations (ctest
// Fuzz.trafegus_answer.flow); the fuzz target reads the same answers
// without the window.
#include <cstdlib>
#include <ctime>
#include <string>

#include "database/transaction.h"
#include "fuzz_target.h"
#include "monitoring_sandbox.h"

namespace {

const char* const kScript = R"SQL(
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, ID_API_CARGA_TRAFEGUS,
  CODIGO_PGR_PADRAO) VALUES (2, 5, 'T', 2, 'PGR-1');
INSERT INTO NORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DOMINIO, USUARIO, SENHA, TOKEN, URL) VALUES
  (2, 'Trafegus', NULL, 'tf.user', 'tf-secret-55', NULL, 'http://127.0.0.1:9/tf');
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
VALUES (7, 2, 'Authenticate', '/'), (20, 2, 'BuscarVeiculo', '/veiculo/'), (21, 2, 'EnviarVeiculo', '/veiculo'),
  (22, 2, 'BuscarMotorista', '/motorista/'), (23, 2, 'EnviarMotorista', '/motorista'),
  (24, 2, 'BuscarAjudante', '/ajudante/'), (25, 2, 'EnviarAjudante', '/ajudante'),
  (26, 2, 'BuscarTransportador', '/transportador/'), (27, 2, 'EnviarTransportador', '/transportador'),
  (28, 2, 'InserirViagem', '/viagem'), (29, 2, 'AtualizarViagem', '/viagem/:id_viagem/status'),
  (30, 2, 'cancelarViagem', '/viagem/:id_viagem/cancelamento');
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, UF,
  CEP) VALUES (2, 'NORVA ALIMENTOS SA', 'NORVA ALIMENTOS', '11222333000144', 'RUA DA FABRICA', '100', 'CENTRO',
  'CASCAVEL', 'PR', '85800-000');
INSERT INTO NORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES
  (10, 'CASCAVEL', 'PR', '4104808');
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, ENDERECO, NUMERO, BAIRRO,
  CODIGO_CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES
  (1, 'MERCADO CONCEIÇÃO LTDA', 'MERCADO CONCEIÇÃO', '12.345.678/0001-90', 'AVENIDA BRASIL', '1234', 'JARDIM', 10,
   'PR', '85.801-000', '-24.9555551234', '-53.4555559876');
INSERT INTO NORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC) VALUES
  (5, 'TRANSPORTES RAPIDO LTDA', '55666777000188');
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (70, 'João Motorista', '12345678900'),
  (80, 'Pedro Ajudante', '98765432100');
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (7, 'João Motorista', 70),
  (8, 'Pedro Ajudante', 80);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, TIPO_RODADO) VALUES (3, 'ABC 1234', '01');
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, CODIGO_MOTORISTA,
  SEQUENCIAL_TRANSPORTADORA, CODIGO_ENTREGADOR, POLYLINE_ROTEIRIZADOR, STATUS_MONITORAMENTO)
  VALUES (600, 2, 3, 7, 5, 8, 'abc~def', NULL);
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO,
  ORDEM_CARREGAMENTO) VALUES (201, 2, 1, 600, 1);
INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO,
  NUMERO, UF_DESTINO, VALOR_TOTAL, SITUACAO) VALUES (1001, 2, 201, 600, 5001, 'PR', 1000.5, 'N');
INSERT INTO NORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NUMERO,
  VALOR_TOTAL, SITUACAO) VALUES (1, 2, 1001, 201, 5001, 1000.5, 'A');
INSERT INTO NORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, VALOR_PRESTACAO_SERVICO_TOTAL, SITUACAO)
  VALUES (300, 2, '777', 150.75, 'A');
INSERT INTO NORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_ROMANEIO) VALUES (1, 300, 600);
INSERT INTO NORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_NOTA_SAIDA,
  SEQUENCIAL_PEDIDO) VALUES (1, 1, 1001, 201);
)SQL";

fuzz::MonitoringSandbox& sandbox() {
    // The trip document's times are local: one fixed zone for every run.
    static const bool zone = [] {
        setenv("TZ", "<-03>3", 1);
        tzset();
        return true;
    }();
    (void)zone;
    static fuzz::MonitoringSandbox s(kScript);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MonitoringSandbox& box = sandbox();
    box.http.load(fuzz::asText(data, size));
    // Whatever the run writes (ids, state, log rows) is undone at the end.
    db::Transaction run(*box.session);

    monitoring::Monitoramento window(
        monitoring::Servicos{*box.session, box.http, box.dialogs, box.clock, nullptr, "4321"});
    box.runActions(window, 2, 600);

    const int state = box.manifestState(600);
    fuzz::require(state >= 0 && state <= 3);
    // Every call carried the basic credentials; none of them came back in
    // a log, as they are or as the Basic value.
    for (const auto& r : box.http.requests) fuzz::require(r.user == "tf.user" && r.password == "tf-secret-55");
    box.requireNoSecret(window, {"tf-secret-55", net::basicCredential("tf.user", "tf-secret-55")});
    run.rollback();
    box.endRun();
    return 0;
}
