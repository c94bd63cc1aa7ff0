#pragma once
// The PathFind reader (TF_ImportacaoPathFindRotas without its window): every
// route of the file becomes a load manifest with its orders, its polyline,
// optionally the stops' coordinates written back, and its toll expense.
#include <cstdint>
#include <optional>
#include <string>

#include "returns/pathfind_file.h"
#include "returns/return_import.h"
#include "returns/toll_expense.h"

namespace returns {

inline constexpr const char* kCaptionPathFind = "Importação Pathfind Inconsistências";
inline constexpr const char* kMsgMixedRouteIds = "Atenção, todos os pedidos devem ter o mesmo idRoute.";

class PathFindImport : public ReturnImport {
public:
    PathFindImport(db::Session& session, ui::Dialogs& dialogs, ui::Progress& progress);

    // Standard file.
    double processaRetorno(const std::string& caminho, std::int64_t codigo_empresa);
    // File whose stops carry the trip-monitoring service's identifiers.
    double processaRetorno14_6(const std::string& caminho, std::int64_t codigo_empresa);

    // The same with the file's bytes already in memory (command line, tests).
    double importBytes(const std::string& nomeArquivo, const std::string& bytes, std::int64_t codigoEmpresa,
                       PathFindVariant variant);

    void lancarDespesaPedagio(const TollExpense& e);

private:
    double run(const std::string& caminho, const std::string* bytes, std::int64_t empresa, PathFindVariant variant);
    void readLines(std::string_view bytes, PathFindVariant variant);
    void placeStop(const PathFindStop& stop, PathFindVariant variant);
    void writeBackCoordinates(const PathFindStop& stop, const db::Value& localEntrega);

    Manifest manifest_;
    // ATUALIZAR_COORDENADAS_CLIENTE of the company, once the first stop needs it.
    std::optional<bool> atualizarCoordenadas_;
    std::string headerPlate_;
    std::string fileRouteId_;
    std::string lastStopRouteId_;
};

} // namespace returns
