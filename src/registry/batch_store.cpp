#include "registry/batch_store.h"

#include "database/query.h"

namespace registry {

void inserirOcorrenciaCliente(db::Session& session, std::int64_t codigoCliente,
                              const std::optional<std::string>& nomeArquivo,
                              const std::optional<std::string>& arquivo, const std::string& historico) {
    const db::Dialect& d = session.dialect();
    db::Query q(session,
                "INSERT /*PRG #9001*/ INTO NORVA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
                "CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO, "
                "NOME_ARQUIVO, ARQUIVO) VALUES (" +
                    d.nextValue("NORVA_FIN.SQ_OCORRENCIA_CLIENTE") + ", :CODIGO_CLIENTE, " + d.serverNow() +
                    ", 'Z', 0, :HISTORICO, " + d.serverNow() + ", " + d.sessionUser() +
                    ", :NOME_ARQUIVO, :ARQUIVO)");
    q.bind("CODIGO_CLIENTE", codigoCliente);
    q.bind("HISTORICO", historico);
    q.bind("NOME_ARQUIVO", nomeArquivo ? db::Value(*nomeArquivo) : db::Value());
    q.bind("ARQUIVO", arquivo ? db::Value(*arquivo) : db::Value());
    q.execute();
}

void inserirHistoricoBloqueio(db::Session& session, std::int64_t codigoCliente) {
    const db::Dialect& d = session.dialect();
    db::Query q(session,
                "INSERT /*PRG #9001*/ INTO NORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, "
                "MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO) VALUES (" +
                    d.nextValue("NORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE") + ", " + d.serverNow() +
                    ", 'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, " + d.sessionUser() + ", 7)");
    q.bind("CODIGO_CLIENTE", codigoCliente);
    q.execute();
}

void atualizarSituacaoSintegra(db::Session& session, std::int64_t sequencialPedido, const std::string& situacao) {
    db::Query q(session, "UPDATE NORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = :SITUACAO WHERE SEQUENCIAL_PEDIDO = :PEDIDO");
    q.bind("SITUACAO", situacao).bind("PEDIDO", sequencialPedido);
    q.execute();
}

} // namespace registry
