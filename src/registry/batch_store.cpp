/*
 * Writes the outcome of the batch check through three SQL statements. Each method follows the same
 * path: build its statement if this is the first use, bind the values of the current order,
 * execute. The dialect supplies the sequence, clock and user expressions, which become part of the
 * SQL text once, while what differs from order to order travels as bound parameters. Every
 * placeholder is bound again on each call, so no value is left over from the order before.
 */
#include "registry/batch_store.h"

namespace registry {

GravacaoConsulta::GravacaoConsulta(db::Session& session) : session_(session) {}

GravacaoConsulta::~GravacaoConsulta() = default;

void GravacaoConsulta::inserirOcorrenciaCliente(std::int64_t codigoCliente,
                                                const std::optional<std::string>& nomeArquivo,
                                                const std::optional<std::string>& arquivo,
                                                const std::string& historico) {
    if (!ocorrencia_) {
        const db::Dialect& d = session_.dialect();
        ocorrencia_ = std::make_unique<db::Query>(
            session_, "INSERT /*PRG #9001*/ INTO NORVA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
                      "CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO, "
                      "NOME_ARQUIVO, ARQUIVO) VALUES (" +
                          d.nextValue("NORVA_FIN.SQ_OCORRENCIA_CLIENTE") + ", :CODIGO_CLIENTE, " + d.serverNow() +
                          ", 'Z', 0, :HISTORICO, " + d.serverNow() + ", " + d.sessionUser() +
                          ", :NOME_ARQUIVO, :ARQUIVO)");
    }
    db::Query& q = *ocorrencia_;
    q.bind("CODIGO_CLIENTE", codigoCliente);
    q.bind("HISTORICO", historico);
    // An unset optional is bound as a null value, which keeps "no answer" apart from an empty
    // text.
    q.bind("NOME_ARQUIVO", nomeArquivo ? db::Value(*nomeArquivo) : db::Value());
    q.bind("ARQUIVO", arquivo ? db::Value(*arquivo) : db::Value());
    q.execute();
}

void GravacaoConsulta::inserirHistoricoBloqueio(std::int64_t codigoCliente) {
    if (!bloqueio_) {
        const db::Dialect& d = session_.dialect();
        // Reason and type are fixed in the SQL, leaving the customer as the sole parameter. The
        // date comes from the database server, not the workstation.
        bloqueio_ = std::make_unique<db::Query>(
            session_, "INSERT /*PRG #9001*/ INTO NORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, "
                      "MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO) VALUES (" +
                          d.nextValue("NORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE") + ", " + d.serverNow() +
                          ", 'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, " + d.sessionUser() + ", 7)");
    }
    db::Query& q = *bloqueio_;
    q.bind("CODIGO_CLIENTE", codigoCliente);
    q.execute();
}

void GravacaoConsulta::atualizarSituacaoSintegra(std::int64_t sequencialPedido, const std::string& situacao) {
    if (!situacao_)
        situacao_ = std::make_unique<db::Query>(
            session_, "UPDATE NORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = :SITUACAO WHERE SEQUENCIAL_PEDIDO = :PEDIDO");
    db::Query& q = *situacao_;
    // The number of rows changed is not looked at: an order number that matches nothing passes
    // silently.
    q.bind("SITUACAO", situacao).bind("PEDIDO", sequencialPedido);
    q.execute();
}

} // namespace registry
