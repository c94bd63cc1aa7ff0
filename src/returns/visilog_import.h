#pragma once
// The Visilog reader (TF_ImportacaoVisilogRotas without its window): the
// routes fetched from the planner's web service become load manifests.
// Unlike the file readers it is not all-or-nothing: an order that fails its
// checks is skipped and stored as an inconsistency, everything else is
// committed. It does no stop sequencing.
#include <cstdint>
#include <string>

#include "returns/return_import.h"
#include "returns/visilog_answer.h"

namespace returns {

inline constexpr const char* kCaptionVisilog = "Importação de Rotas Visilog";
inline constexpr const char* kMsgRoutePlateMissing = "Placa não Cadastrada para a Rota: ";

class VisilogImport : public ReturnImport {
public:
    // The company of the console and its FRETE_PADRAO as stored (empty
    // stays empty).
    VisilogImport(db::Session& session, ui::Dialogs& dialogs, ui::Progress& progress, std::int64_t codigoEmpresa,
                  std::string fretePadrao);

    // arquivoJSon: the service's answer. The new return record's identifier,
    // 0 when inconsistencies were listed, -1 on failure (an answer that
    // cannot be read included).
    double processaRetorno(const std::string& arquivoJSon);

    // The import window's list: the stored inconsistencies of this import
    // (ID_INCONSISTENCIA, SEQUENCIAL_PEDIDO, PLACA, DESCRICAO_INCONSISTENCIA)
    // by order number.
    const db::DataSet& inconsistencias() const override { return stored_; }
    // Stored in the inconsistency table (date without time) and key 1.
    void recordInconsistency(std::int64_t romaneio, const db::Value& pedido, const std::string& mensagem,
                             const std::string& placa) override;

private:
    void importRoute(const VisilogRoute& route);
    db::Value carrierOf(std::int64_t veiculo);

    std::string fretePadrao_;
    db::DataSet stored_;
};

} // namespace returns
