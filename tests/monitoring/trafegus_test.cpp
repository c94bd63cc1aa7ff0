// Trafegus trips: master data looked up or created, the trip document, the
// insert and the status changes moving the manifest 0 -> 1 -> 2, cancel -> 3.
#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "common/utf8.h"
#include "fixture.h"
#include "monitoring/trafegus_cliente.h"
#include "monitoring/trafegus_documento.h"
#include "monitoring/trafegus_sql.h"

namespace monitoring_test {
namespace {

monitoring::ClienteTrafegus& trafegus(monitoring::Monitoramento& m) {
    return dynamic_cast<monitoring::ClienteTrafegus&>(m.cliente());
}

class TrafegusTest : public MonitoringTest {
protected:
    void SetUp() override {
        MonitoringTest::SetUp();
        // A fixed zone three hours behind UTC, without depending on tzdata.
        if (const char* tz = std::getenv("TZ")) tzAnterior_ = tz;
        setenv("TZ", "<-03>3", 1);
        tzset();
        s->executeScript(R"SQL(
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
VALUES (20, 2, 'BuscarVeiculo', '/veiculo/'), (21, 2, 'EnviarVeiculo', '/veiculo'),
  (22, 2, 'BuscarMotorista', '/motorista/'), (23, 2, 'EnviarMotorista', '/motorista'),
  (24, 2, 'BuscarAjudante', '/ajudante/'), (25, 2, 'EnviarAjudante', '/ajudante'),
  (26, 2, 'BuscarTransportador', '/transportador/'), (27, 2, 'EnviarTransportador', '/transportador'),
  (28, 2, 'InserirViagem', '/viagem'), (29, 2, 'AtualizarViagem', '/viagem/:id_viagem/status'),
  (30, 2, 'cancelarViagem', '/viagem/:id_viagem/cancelamento');
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, UF,
  CEP) VALUES (2, 'NORVA ALIMENTOS SA', 'NORVA ALIMENTOS', '11222333000144', 'RUA DA FABRICA', '100', 'CENTRO',
  'CASCAVEL', 'PR', '85800-000');
INSERT INTO NORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES
  (10, 'CASCAVEL', 'PR', '4104808'), (11, 'TOLEDO', 'PR', '4127700');
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, ENDERECO, NUMERO, BAIRRO,
  CODIGO_CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES
  (1, 'MERCADO CONCEIÇÃO LTDA', 'MERCADO CONCEIÇÃO E FILHOS COMERCIO DE ALIMENTOS', '12.345.678/0001-90',
   'AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA', '1234', 'JARDIM', 10, 'PR', '85.801-000',
   '-24.9555551234', '-53.4555559876'),
  (2, 'JOAO COMERCIO', 'JOAO', '22333444000155', 'RUA SEM FIM', '1', 'CENTRO', 10, 'PR', '85800000', '0', '0'),
  (90, 'NORVA ALIMENTOS SA', 'NORVA', '11222333000144', NULL, NULL, NULL, 10, 'PR', NULL, '-24.95', '-53.45');
INSERT INTO NORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, NOME_FANTASIA, ENDERECO, NUMERO,
  BAIRRO, CODIGO_CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES
  (40, 2, 'LOJA SÃO JOÃO', 'RUA SETE', '77', 'VILA', 11, 'PR', '85900-100', '-24.7', '-53.7');
INSERT INTO NORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC) VALUES
  (5, 'TRANSPORTES RAPIDO LTDA', '55666777000188');
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (70, 'João Motorista', '12345678900'),
  (80, 'Pedro Ajudante', '98765432100'), (81, 'Paulo Ajudante', '11122233344');
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (8, 'Pedro Ajudante', 80),
  (9, 'Paulo Ajudante', 81);
UPDATE NORVA_FRO.EQUIPAMENTO SET TIPO_RODADO = '01' WHERE CODIGO_EQUIPAMENTO = 3;
UPDATE NORVA_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 5, CODIGO_ENTREGADOR = 8, CODIGO_ENTREGADOR2 = 9,
  POLYLINE_ROTEIRIZADOR = 'abc~def' WHERE SEQUENCIAL_ROMANEIO = 600;
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_LOCAL_ENTREGA,
  SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO) VALUES (202, 2, 2, 40, 600, 2), (203, 2, 1, NULL, 600, 1);
INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO,
  NUMERO, UF_DESTINO, VALOR_TOTAL, SITUACAO) VALUES (1001, 2, 201, 600, 5001, 'PR', 1000.5, 'N'),
  (1002, 2, 202, 600, 5002, 'PR', 34, 'N'), (1003, 2, 203, 600, 5003, 'PR', 200, 'N');
INSERT INTO NORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NUMERO,
  VALOR_TOTAL, SITUACAO) VALUES (1, 2, 1001, 201, 5001, 1000.5, 'A'), (2, 2, 1002, 202, 5002, 34, 'A'),
  (3, 2, 1003, 203, 5003, 200, 'A');
INSERT INTO NORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, VALOR_PRESTACAO_SERVICO_TOTAL, SITUACAO)
  VALUES (300, 2, '777', 150.75, 'A'), (301, 2, '778', 99, 'C');
INSERT INTO NORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_ROMANEIO) VALUES (1, 300, 600), (2, 301, 600);
INSERT INTO NORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_NOTA_SAIDA,
  SEQUENCIAL_PEDIDO) VALUES (1, 1, 1001, 201), (2, 1, 1003, 203), (3, 2, 1002, 202);
)SQL");
    }
    void TearDown() override {
        if (tzAnterior_)
            setenv("TZ", tzAnterior_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    void estado(int s) { exec("UPDATE NORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = " + std::to_string(s)); }
    // Everything known at Trafegus, the trip accepted.
    void servicoConhece() {
        http.on("GET", "/tf/veiculo/ABC1234", ScriptedAnswer::ok(R"({"codigo":"V-1"})"));
        http.on("GET", "/tf/motorista/12345678900", ScriptedAnswer::ok(R"({"codigo":"M-1"})"));
        http.on("GET", "/tf/ajudante/98765432100", ScriptedAnswer::ok(R"({"codigo":"A-1"})"));
        http.on("GET", "/tf/transportador/55666777000188", ScriptedAnswer::ok(R"({"codigo":"T-1"})"));
        http.on("POST", "/tf/viagem", ScriptedAnswer::ok(R"({"cod_viagem":"9001"})"));
        http.on("PUT", "/tf/viagem/9001/status", ScriptedAnswer::withStatus(201, R"({"mensagem":"ok"})"));
    }
    std::vector<std::string> identificadores() {
        std::vector<std::string> out;
        auto rows = logRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            out.push_back(rows.at(i, "IDENTIFICADOR").asString());
        return out;
    }

    std::optional<std::string> tzAnterior_;
};

// Written by hand from the trip layout: key order, four-blank pretty print,
// every value as text, the load value with two decimals and a point.
constexpr const char* kDocumentoEsperado = R"({
    "viagem": [
        {
            "viag_codigo_externo": "600",
            "viag_ttra_codigo": "1",
            "viag_pgpg_codigo": "PGR-1",
            "documento_transportador": "55666777000188",
            "viag_valor_carga": "1234.50",
            "veiculos": [
                {
                    "placa": "ABC 1234"
                }
            ],
            "motoristas": [
                {
                    "cpf_moto": "12345678900"
                }
            ],
            "viag_previsao_inicio": "2026-12-15T10:10:00.000-03:00",
            "viag_previsao_fim": "2026-12-16T10:00:00.000-03:00",
            "coordenadas": "abc~def",
            "origem": {
                "vloc_descricao": "NORVA ALIMENTOS",
                "logradouro": "RUA DA FABRICA",
                "complemento": "",
                "cep": "85800-000",
                "numero": "100",
                "bairro": "CENTRO",
                "cida_descricao_ibge": "CASCAVEL",
                "sigla_estado": "PR",
                "pais": "",
                "refe_latitude": "-24.95",
                "refe_longitude": "-53.45"
            },
            "locais": [
                {
                    "vloc_descricao": "MERCADO CONCEICAO E FILHOS COM",
                    "logradouro": "AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OL,1234",
                    "complemento": "",
                    "cep": "85801000",
                    "numero": "1234",
                    "bairro": "JARDIM",
                    "cida_descricao_ibge": "4104808",
                    "sigla_estado": "PR",
                    "pais": "",
                    "refe_latitude": "-24.955555",
                    "refe_longitude": "-53.455555",
                    "conhecimentos": [
                        {
                            "vlco_numero": "777",
                            "vlco_valor": "150.75",
                            "notas_fiscais": [
                                {
                                    "vnfi_numero": "5001",
                                    "vnfi_pedido": "201",
                                    "vnfi_valor": "1000.5"
                                },
                                {
                                    "vnfi_numero": "5003",
                                    "vnfi_pedido": "203",
                                    "vnfi_valor": "200"
                                }
                            ]
                        }
                    ]
                },
                {
                    "vloc_descricao": "LOJA SAO JOAO",
                    "logradouro": "RUA SETE,77",
                    "complemento": "",
                    "cep": "85900100",
                    "numero": "77",
                    "bairro": "VILA",
                    "cida_descricao_ibge": "4127700",
                    "sigla_estado": "PR",
                    "pais": "",
                    "refe_latitude": "-24.7",
                    "refe_longitude": "-53.7"
                }
            ],
            "destino": {
                "vloc_descricao": "MERCADO CONCEICAO E FILHOS COM",
                "logradouro": "AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA",
                "complemento": "",
                "cep": "85801000",
                "numero": "1234",
                "bairro": "JARDIM",
                "cida_descricao_ibge": "4104808",
                "sigla_estado": "PR",
                "pais": "",
                "refe_latitude": "-24.955555",
                "refe_longitude": "-53.455555",
                "conhecimentos": [
                    {
                        "vlco_numero": "777",
                        "vlco_valor": "150.75",
                        "notas_fiscais": [
                            {
                                "vnfi_numero": "5001",
                                "vnfi_pedido": "201",
                                "vnfi_valor": "1000.5"
                            },
                            {
                                "vnfi_numero": "5003",
                                "vnfi_pedido": "203",
                                "vnfi_valor": "200"
                            }
                        ]
                    }
                ]
            }
        }
    ]
})";

TEST_F(TrafegusTest, TripDocumentMatchesTheLayoutByteForByte) {
    auto m = janela(2, 600);
    EXPECT_EQ(trafegus(*m).documentoViagemTrafegus(), kDocumentoEsperado);
}

TEST_F(TrafegusTest, TripDocumentOfAManifestWithoutInvoicesHasAnEmptyTripArray) {
    exec("DELETE FROM NORVA_MAT.NOTA_SAIDA");
    auto m = janela(2, 600);
    EXPECT_EQ(trafegus(*m).documentoViagemTrafegus(), "{\n    \"viagem\": []\n}");
}

TEST_F(TrafegusTest, AnInvoiceToAnotherStateMakesTheTripInterstate) {
    exec("UPDATE NORVA_MAT.NOTA_SAIDA SET UF_DESTINO = 'SC' WHERE SEQUENCIAL_NOTA_SAIDA = 1002");
    auto d = monitoring::sql::Q_InserirViagemTrafegus(*s, 2, 600);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d.at(0, "VIAG_TTRA_CODIGO").asString(), "2");
    // Company 0 reads the manifest of any company.
    EXPECT_EQ(monitoring::sql::Q_InserirViagemTrafegus(*s, 0, 600).size(), 1u);
}

TEST_F(TrafegusTest, StreetAndNumberFitFiftyCharactersByShorteningTheStreet) {
    struct Caso {
        const char *rua, *numero, *esperado;
    };
    const Caso casos[] = {
        {"RUA SETE", "77", "RUA SETE,77"},
        {"AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA", "1234",
         "AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OL,1234"},
        // Accented letters count as one character each.
        {"RUA JOSÉ DA CONCEIÇÃO PEREIRA DOS SANTOS FILHO NETO", "12", "RUA JOSÉ DA CONCEIÇÃO PEREIRA DOS SANTOS FILHO ,12"},
        {"RUA A", "", "RUA A,"},
    };
    for (const auto& c : casos) {
        const std::string r = monitoring::sql::enderecoComNumero(c.rua, c.numero);
        EXPECT_EQ(r, c.esperado) << c.rua;
        EXPECT_LE(common::charCount(r), 50u) << c.rua;
    }
    EXPECT_EQ(monitoring::sql::semCedilhaTil("AÇÃO PÕE çã"), "ACAO POE çã");
}

TEST_F(TrafegusTest, EnviaFromZeroInsertsAndMakesTheTripEffective) {
    // The driver is not known the first time.
    http.once("GET", "/tf/motorista/12345678900", ScriptedAnswer::withStatus(404, R"({"mensagem":"nao encontrado"})"));
    http.on("POST", "/tf/motorista", ScriptedAnswer::ok(R"({"codigo_motorista":"M-77"})"));
    servicoConhece();
    auto m = janela(2, 600);
    m->btn_EnviaClick();

    EXPECT_FALSE(m->estado().vErro);
    EXPECT_TRUE(m->estado().vViagemFaturada);
    EXPECT_EQ(estadoRomaneio(600), 2);
    EXPECT_EQ(texto("SELECT ID_VIAGEM_TRAFEGUS FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 600"), "9001");
    EXPECT_EQ(texto("SELECT ID_INTEGRACAO_TRAFEGUS FROM NORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 3"), "V-1");
    EXPECT_EQ(texto("SELECT ID_MOTORISTA_TRAFEGUS FROM NORVA_RH.FUNCIONARIO WHERE ID_ENTIDADE = 70"), "M-77");
    EXPECT_EQ(texto("SELECT ID_MOTORISTA_TRAFEGUS FROM NORVA_RH.FUNCIONARIO WHERE ID_ENTIDADE = 80"), "A-1");
    // Only the first helper is known to Trafegus.
    EXPECT_EQ(texto("SELECT COALESCE(ID_MOTORISTA_TRAFEGUS, '-') FROM NORVA_RH.FUNCIONARIO WHERE ID_ENTIDADE = 81"),
              "-");
    EXPECT_EQ(textos(*m), (std::vector<std::string>{
                              "[preto] Buscando veículo",
                              "[verde] Veículo encontrado, iniciando atualização do veículo",
                              "[preto] Buscando motorista",
                              "[preto] Motorista não encontrado, iniciando inclusão do motorista",
                              "[preto] Enviando Motorista",
                              "[verde] Motorista enviado com sucesso!",
                              "[preto] Buscando Ajudante",
                              "[preto] Ajudante encontrado, iniciando atualização do ajudante",
                              "[preto] Buscando Transportador",
                              "[verde] Transportador encontrado",
                              "[preto] Enviando Viagem",
                              "[verde] Viagem enviado com sucesso!",
                              "[preto] Efetivando Viagem",
                              "[verde] Viagem Efetivada com sucesso!",
                          }));
    const auto criado = http.requestsTo("POST", "/tf/motorista");
    ASSERT_EQ(criado.size(), 1u);
    EXPECT_EQ(criado[0].body, R"({"motorista":[{"cpf_motorista":"12345678900","nome":"João Motorista"}]})");
    const auto efetivar = http.requestsTo("PUT", "/tf/viagem/9001/status");
    ASSERT_EQ(efetivar.size(), 1u);
    EXPECT_EQ(efetivar[0].body, " {\"status_viagem\": {\"id_novo_status\": 1}}");
    EXPECT_EQ(efetivar[0].user, "tf.user");

    EXPECT_EQ(identificadores(), (std::vector<std::string>{
                                     "BuscarVeiculo Placa: ABC1234 CONSULTA",
                                     "BuscarMotorista Romaneio: 600 CONSULTA",
                                     "EnviarMotorista Romaneio: 600 INCLUSÃO",
                                     "BuscarAjudante Romaneio:600 CONSULTA",
                                     "BuscarTransportador Romaneio: 600 CONSULTA",
                                     "InserirViagem Romaneio: 600 INCLUSÃO",
                                     "Efetivando viagem INCLUSÃO",
                                 }));
    auto rows = logRows();
    // A lookup records its address; a creation its body; a status change "{}".
    EXPECT_EQ(rows.at(1, "JSON_ENVIO").asString(), "http://127.0.0.1:9/tf/motorista/12345678900");
    EXPECT_EQ(rows.at(1, "CHAVE").asString(), "70");
    EXPECT_EQ(rows.at(2, "JSON_ENVIO").asString(), criado[0].body);
    EXPECT_EQ(rows.at(5, "JSON_ENVIO").asString(), http.requestsTo("POST", "/tf/viagem").at(0).body);
    EXPECT_EQ(rows.at(6, "JSON_ENVIO").asString(), "{}");
}

TEST_F(TrafegusTest, DriverFoundIsNotSentAgainAndNoHelperMeansNoHelperLookup) {
    servicoConhece();
    exec("UPDATE NORVA_VEN.ROMANEIO SET CODIGO_ENTREGADOR = NULL, CODIGO_ENTREGADOR2 = NULL");
    auto m = janela(2, 600);
    m->btn_EnviaClick();
    EXPECT_EQ(estadoRomaneio(600), 2);
    EXPECT_EQ(texto("SELECT ID_MOTORISTA_TRAFEGUS FROM NORVA_RH.FUNCIONARIO WHERE ID_ENTIDADE = 70"), "M-1");
    EXPECT_TRUE(http.requestsTo("POST", "/tf/motorista").empty());
    EXPECT_TRUE(http.requestsTo("GET", "/tf/ajudante/98765432100").empty());
}

TEST_F(TrafegusTest, MissingVehicleAndHelperAreCreatedWithTheirWrappedBodies) {
    http.once("GET", "/tf/veiculo/ABC1234", ScriptedAnswer::ok("{}"));
    http.on("POST", "/tf/veiculo", ScriptedAnswer::ok(R"({"codigo_veiculo":"V-9"})"));
    http.once("GET", "/tf/ajudante/98765432100", ScriptedAnswer::ok("{}"));
    http.on("POST", "/tf/ajudante", ScriptedAnswer::ok(R"({"codigo_embarcador":"A-9"})"));
    servicoConhece();
    auto m = janela(2, 600);
    m->btn_EnviaClick();
    EXPECT_EQ(estadoRomaneio(600), 2);
    EXPECT_EQ(http.requestsTo("POST", "/tf/veiculo").at(0).body,
              R"({"veiculo":[{"placa":"ABC1234","tipo_veiculo":"3"}]})");
    EXPECT_EQ(http.requestsTo("POST", "/tf/ajudante").at(0).body,
              R"({"ajudante":[{"cpf_ajudante":"98765432100","nome":"Pedro Ajudante"}]})");
    EXPECT_EQ(texto("SELECT ID_INTEGRACAO_TRAFEGUS FROM NORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 3"), "V-9");
    EXPECT_EQ(texto("SELECT ID_MOTORISTA_TRAFEGUS FROM NORVA_RH.FUNCIONARIO WHERE ID_ENTIDADE = 80"), "A-9");
    const auto log = textos(*m);
    EXPECT_NE(std::find(log.begin(), log.end(), "[verde] Ajudante não encontrado, iniciando inclusão do ajudante"),
              log.end());
}

TEST_F(TrafegusTest, VehicleTypeFollowsTheWheelsetMapping) {
    // Sent as the column's text, as every query column; null stays null.
    const std::pair<const char*, const char*> casos[] = {{"00", "\"1\""}, {"03", "\"2\""}, {"01", "\"3\""},
                                                         {"04", "\"5\""}, {"05", "\"6\""}, {"02", "\"7\""},
                                                         {"06", "null"}};
    http.on("POST", "/tf/veiculo", ScriptedAnswer::ok(R"({"codigo_veiculo":"V-9"})"));
    for (const auto& [rodado, tipo] : casos) {
        exec(std::string("UPDATE NORVA_FRO.EQUIPAMENTO SET TIPO_RODADO = '") + rodado + "'");
        const auto enviados = http.requestCount();
        auto m = janela(2, 600);
        m->abrirRomaneio();
        trafegus(*m).EnviarVeiculoTrafegus(2, "EnviarVeiculo");
        ASSERT_EQ(http.requestCount(), enviados + 1);
        EXPECT_EQ(http.requests().back().body,
                  std::string(R"({"veiculo":[{"placa":"ABC1234","tipo_veiculo":)") + tipo + "}]}")
            << rodado;
    }
}

TEST_F(TrafegusTest, RefusedCarrierCreationEndsTheSendBeforeTheTrip) {
    http.once("GET", "/tf/transportador/55666777000188", ScriptedAnswer::ok("{}"));
    http.on("POST", "/tf/transportador", ScriptedAnswer::ok(R"({"error":["CNPJ inválido","outro"]})"));
    servicoConhece();
    auto m = janela(2, 600);
    m->btn_EnviaClick();
    EXPECT_TRUE(m->estado().vErro);
    EXPECT_EQ(estadoRomaneio(600), 0);
    EXPECT_TRUE(http.requestsTo("POST", "/tf/viagem").empty());
    EXPECT_EQ(http.requestsTo("POST", "/tf/transportador").at(0).body,
              R"({"transportador":[{"documento_transportador":"55666777000188","tipo_pessoa":"pjur",)"
              R"("nome":"TRANSPORTES RAPIDO LTDA","razao_social":"TRANSPORTES RAPIDO LTDA"}]})");
    EXPECT_EQ(textos(*m).back(), "[vermelho] Falha! CNPJ inválido");
    auto rows = logRows();
    EXPECT_EQ(rows.at(rows.size() - 1, "IDENTIFICADOR").asString(), "EnviarTransportador Romaneio: 600 INCLUSÃO");
    EXPECT_EQ(rows.at(rows.size() - 1, "SITUACAO").asString(), "Integração Pendente (Falha)");
}

TEST_F(TrafegusTest, TripRefusedWithoutItsCodeLeavesTheStateUnchanged) {
    http.once("POST", "/tf/viagem", ScriptedAnswer::ok(R"({"error":[{"campo":"placa"}]})"));
    servicoConhece();
    auto m = janela(2, 600);
    m->btn_EnviaClick();
    EXPECT_TRUE(m->estado().vErro);
    EXPECT_EQ(estadoRomaneio(600), 0);
    EXPECT_EQ(textos(*m).back(), R"([vermelho] [{"campo":"placa"}])");
    auto rows = logRows();
    EXPECT_EQ(rows.at(rows.size() - 1, "SITUACAO").asString(), "Integração Pendente (Falha)");
    // Any other status address would have been an unscripted request.
    EXPECT_TRUE(http.requestsTo("PUT", "/tf/viagem/9001/status").empty());
}

TEST_F(TrafegusTest, UnreachableTripServiceAbortsWithTheOperationText) {
    http.once("POST", "/tf/viagem", ScriptedAnswer::refused());
    servicoConhece();
    auto m2 = janela(2, 600);
    m2->btn_EnviaClick();
    EXPECT_EQ(estadoRomaneio(600), 0);
    EXPECT_EQ(m2->estado().vRecurso, "enviarViagem");
    EXPECT_EQ(m2->estado().vIdentificador, "InserirViagem Romaneio: 600");
    const auto log = textos(*m2);
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "[vermelho] Atenção! Falha no Envio de Viagem - " + kConexaoRecusada +
                            ", verique no console de integração"),
              log.end());
}

TEST_F(TrafegusTest, RefusedStatusChangesKeepTheStateAndFailTheAction) {
    exec("UPDATE NORVA_VEN.ROMANEIO SET ID_VIAGEM_TRAFEGUS = '9001'");
    http.on("PUT", "/tf/viagem/9001/status", ScriptedAnswer::withStatus(400, R"({"error":["status inválido"]})"));
    http.on("PUT", "/tf/viagem/9001/cancelamento",
            ScriptedAnswer::withStatus(409, R"({"error":["viagem em andamento"]})"));
    estado(1);
    auto m = janela(2, 600);
    m->btnCorrigeClick();
    EXPECT_EQ(estadoRomaneio(600), 1);
    EXPECT_TRUE(m->estado().vErro);
    EXPECT_EQ(textos(*m).back(), R"([vermelho] {"error":["status inválido"]})");
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0, "IDENTIFICADOR").asString(), "Efetivando viagem INCLUSÃO");
    EXPECT_EQ(rows.at(0, "SITUACAO").asString(), "Integração Pendente (Cliente)");
    EXPECT_EQ(rows.at(0, "JSON_ENVIO").asString(), "{}");

    estado(2);
    auto m2 = janela(2, 600);
    m2->executarAcao("Cancela", [&] { m2->OperacaoCancela(2); });
    EXPECT_EQ(estadoRomaneio(600), 2);
    EXPECT_TRUE(m2->estado().vErro);
    EXPECT_EQ(textos(*m2).back(), R"([vermelho] {"error":["viagem em andamento"]})");
}

TEST_F(TrafegusTest, StateMachineOfTheThreeActions) {
    http.on("PUT", "/tf/viagem/9001/status", ScriptedAnswer::withStatus(201, "{}"));
    http.on("PUT", "/tf/viagem/9001/cancelamento", ScriptedAnswer::withStatus(201, "{}"));
    exec("UPDATE NORVA_VEN.ROMANEIO SET ID_VIAGEM_TRAFEGUS = '9001'");
    struct Caso {
        int antes;
        const char* acao;
        int depois;
        const char* mensagem; // last log line
    };
    const Caso casos[] = {
        {1, "Envia", 1, "[vermelho] Atenção Viagem Agendada, utilize a opção resolve!"},
        {1, "Resolve", 2, "[verde] Viagem Efetivada com sucesso!"},
        {2, "Envia", 2, "[vermelho] Atenção Viagem Enviada!"},
        {2, "Resolve", 2, ""},
        {2, "Cancela", 3, "[verde] Viagem Cancelada com sucesso!"},
        {1, "Cancela", 3, "[verde] Viagem Cancelada com sucesso!"},
        {3, "Cancela", 3, "[vermelho] Atenção, Viagem Cancelada"},
        {0, "Resolve", 0, "[vermelho] Atenção, viagem não enviada, utilize o botão Envia"},
    };
    for (const auto& c : casos) {
        estado(c.antes);
        auto m = janela(2, 600);
        if (std::string(c.acao) == "Envia")
            m->btn_EnviaClick();
        else if (std::string(c.acao) == "Resolve")
            m->btnCorrigeClick();
        else
            m->executarAcao("Cancela", [&] { m->OperacaoCancela(2); });
        EXPECT_EQ(estadoRomaneio(600), c.depois) << c.antes << c.acao;
        const auto log = textos(*m);
        EXPECT_EQ(log.empty() ? std::string() : log.back(), c.mensagem) << c.antes << c.acao;
    }
    const auto cancelamentos = http.requestsTo("PUT", "/tf/viagem/9001/cancelamento");
    // The cancellation body, byte for byte.
    ASSERT_EQ(cancelamentos.size(), 2u);
    EXPECT_EQ(cancelamentos[0].body, " {\"status_viagem\": {\"id_novo_status\": 2}}");
}

} // namespace
} // namespace monitoring_test
