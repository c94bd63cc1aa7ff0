// The request routine's branches that the Ravex and Trafegus operations use:
// a configuration failure without abort, a refusal with its own log row.
#include "errors/abort.h"
#include "fixture.h"

namespace monitoring_test {
namespace {

class RequisicaoTest : public MonitoringTest {
protected:
    void SetUp() override {
        MonitoringTest::SetUp();
        exec("INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
             "STORED_PROCEDURE) VALUES (30, 3, 'enviarViagemFaturada', '/v1/viagens')");
        http.on("POST", "/rx/token", ScriptedAnswer::ok(R"({"access_token":"rx"})"));
    }
    monitoring::Operacao ravex(const std::string& recurso) {
        monitoring::Operacao op;
        op.rotulo = recurso;
        op.recurso = recurso;
        op.mensagemInicio = "Enviando Viagem Faturada";
        op.metodo = monitoring::Metodo::Post;
        op.corpo = R"({"identificador":"500"})";
        op.sucesso = [](const monitoring::Resposta& r) { return r.status == 200 && r.campo("success") == "true"; };
        op.abortaConfiguracao = false;
        op.abortaErro = false;
        op.recusaMarcaErro = true;
        op.resultadoNaRecusa = true;
        op.logRecusa = monitoring::RegistroLog{"Recusa", 0, "500", {}, false, 999};
        op.identificadorPendente = "Envio de Viagem Faturada Pendente";
        op.textoFalha = "Atenção! Falha no Envio de Viagem Faturada - ";
        op.complementoFalha = ", verique no console de integração";
        return op;
    }
};

TEST_F(RequisicaoTest, MissingResourceWithoutAbortReturnsFalse) {
    auto m = janela(3, 500);
    ASSERT_TRUE(m->Autenticacao(3, "Authenticate"));
    const auto enviados = http.requestCount();
    auto r = m->executarOperacao(3, ravex("localizarViagemFaturadaIdentificador"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.desfecho, monitoring::Desfecho::NaoConfigurado);
    EXPECT_TRUE(m->estado().vErro);
    EXPECT_EQ(m->estado().vRecurso, "localizarViagemFaturadaIdentificador");
    EXPECT_EQ(http.requestCount(), enviados);
}

TEST_F(RequisicaoTest, RefusalLogsTheAnswerInRedAndItsRowAsFailure) {
    http.on("POST", "/rx/v1/viagens", ScriptedAnswer::ok(R"({"success":false,"message":"duplicada"})"));
    auto m = janela(3, 500);
    ASSERT_TRUE(m->Autenticacao(3, "Authenticate"));
    auto r = m->executarOperacao(3, ravex("enviarViagemFaturada"));
    EXPECT_TRUE(r.ok); // the result stays true, the flag carries the refusal
    EXPECT_EQ(r.desfecho, monitoring::Desfecho::Recusado);
    EXPECT_TRUE(m->estado().vErro);
    EXPECT_EQ(textos(*m).back(), R"([vermelho] {"success":false,"message":"duplicada"})");
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u); // the token exchange, then the refusal
    EXPECT_EQ(rows.at(1, "IDENTIFICADOR").asString(), "Recusa INCLUSÃO");
    EXPECT_EQ(rows.at(1, "SITUACAO").asString(), "Integração Pendente (Falha)");
    EXPECT_EQ(rows.at(1, "JSON_ENVIO").asString(), R"({"identificador":"500"})");
    const auto envio = http.requests().back();
    EXPECT_EQ(envio.bearerToken, "rx");
    EXPECT_TRUE(envio.headers.size() == 1u); // no Trafegus header for Ravex
}

TEST_F(RequisicaoTest, ErrorWithoutAbortRecordsTheFailure) {
    http.on("POST", "/rx/v1/viagens", ScriptedAnswer::withStatus(502, "Bad Gateway"));
    auto m = janela(3, 500);
    ASSERT_TRUE(m->Autenticacao(3, "Authenticate"));
    auto r = m->executarOperacao(3, ravex("enviarViagemFaturada"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.desfecho, monitoring::Desfecho::Falhou);
    EXPECT_TRUE(m->estado().vErro);
    EXPECT_EQ(m->estado().vStatusCode, 502);
    EXPECT_EQ(m->estado().vIdentificador, "Envio de Viagem Faturada Pendente");
    EXPECT_EQ(m->estado().vJsonEnvio, R"({"identificador":"500"})");
    EXPECT_EQ(m->estado().vJsonRetorno, "Bad Gateway");
    EXPECT_EQ(textos(*m).back(),
              "[vermelho] Atenção! Falha no Envio de Viagem Faturada - Bad Gateway, verique no console de integração");

    // The same failure with an abort reaches the action, which logs it.
    auto op = ravex("enviarViagemFaturada");
    op.abortaErro = true;
    EXPECT_THROW(m->executarOperacao(3, op), errors::SilentAbort);
}

} // namespace
} // namespace monitoring_test
