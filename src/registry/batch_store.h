#pragma once
// What the batch check writes: the customer's occurrence, its blocking
// history and the order's registry code. Each statement runs on its own on
// the shared connection (no transaction of the check's own).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "database/query.h"
#include "database/session.h"

namespace registry {

// PEDIDO.SITUACAO_SINTEGRA codes the check writes.
inline constexpr const char* kSintegraHabilitado = "H";
inline constexpr const char* kSintegraBloqueado = "B";
inline constexpr const char* kSintegraNaoConsultado = "N";

// Occurrence texts: a consulted registry, and one that could not be reached.
inline constexpr const char* kHistoricoConsulta = "Consulta Automática Sefaz";
inline constexpr const char* kHistoricoSemConexao =
    "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão na Internet.";

// The check's writes. Each statement is prepared on its first use and kept
// while the object lives: a batch check writes once or twice per order.
class GravacaoConsulta {
public:
    explicit GravacaoConsulta(db::Session& session);
    ~GravacaoConsulta();
    GravacaoConsulta(const GravacaoConsulta&) = delete;
    GravacaoConsulta& operator=(const GravacaoConsulta&) = delete;

    // NORVA_FIN.OCORRENCIA_CLIENTE with the given history text; the file
    // name and file text are null when not given.
    void inserirOcorrenciaCliente(std::int64_t codigoCliente, const std::optional<std::string>& nomeArquivo,
                                  const std::optional<std::string>& arquivo,
                                  const std::string& historico = kHistoricoConsulta);

    // NORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE 'NEGATIVADO - INATIVO NA SEFAZ'.
    void inserirHistoricoBloqueio(std::int64_t codigoCliente);

    void atualizarSituacaoSintegra(std::int64_t sequencialPedido, const std::string& situacao);

private:
    db::Session& session_;
    std::unique_ptr<db::Query> ocorrencia_;
    std::unique_ptr<db::Query> bloqueio_;
    std::unique_ptr<db::Query> situacao_;
};

} // namespace registry
