#pragma once
// What the company's planner layout (LAYOUT_EXPORTACAO_DADOS) changes in the
// console: window caption, which pages and buttons exist, the Ravex captions.
#include <optional>
#include <string>

#include "settings/company_settings.h"

namespace console {

inline constexpr const char* kDesignCaption = "Integração Roteirização";
inline constexpr const char* kGerarCaption = "&Gerar";
inline constexpr const char* kEnviarCaption = "&Enviar";

struct LayoutRules {
    // Caption given at show; empty: the design caption stays.
    std::optional<std::string> caption;
    bool processarRetorno = false; // B_ProcessarRetorno and page "Roteirizados"
    bool cargaInicial = false;     // page "Carga Inicial"
    // Ravex: only "Veículos" under "Carga Inicial", "ID Ravex" column shown,
    // B_Gerar and the vehicles' "Gerar Carga" read "Enviar".
    bool ravex = false;
    // Roadnet: entering "Carga Inicial" shows "Clientes" and "Produtos" and
    // hides "Veículos".
    bool roadnet = false;
    // Roadnet also makes "Carga Inicial" visible at show.
    bool cargaInicialAtShow = false;
};

// Rules of one layout; Other stands for a missing, null or unknown layout.
LayoutRules layoutRules(settings::PlannerLayout layout);

} // namespace console
