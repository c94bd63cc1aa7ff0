#pragma once
// The Roadnet reader (TF_ImportacaoRoadnetRotas without its window):
// consecutive lines of one route identifier become one load manifest, each
// line's order placed on it in the stop's sequence.
#include <cstdint>
#include <string>

#include "returns/return_import.h"

namespace returns {

inline constexpr const char* kCaptionRoadnet = "Importação Roadnet Inconsistências";
inline constexpr const char* kMsgEmptyFile =
    "Não foi possível importar o arquivo!\rO arquivo selecionado está vazio.";

class RoadnetImport : public ReturnImport {
public:
    RoadnetImport(db::Session& session, ui::Dialogs& dialogs, ui::Progress& progress);

    // Reads the whole file first: a file that cannot be read raises before
    // anything starts (the caller's error dialog shows it).
    double processaRetorno(const std::string& caminho, std::int64_t codigo_empresa);
    double importBytes(const std::string& nomeArquivo, const std::string& bytes, std::int64_t codigoEmpresa);

private:
    void readLines(std::string_view bytes);
};

} // namespace returns
