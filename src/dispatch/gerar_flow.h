#pragma once
// "&Gerar" of the console: sends the ticked orders to the company's route
// planner as files in the export folder and records them as sent.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "console/console.h"
#include "dispatch/arquivos.h"
#include "dispatch/integracao.h"
#include "settings/company_settings.h"

namespace dispatch {

enum class ResultadoGerar {
    Concluido, // files written and orders recorded (or nothing to send)
    Cancelado, // the user answered No
    Recusado,  // a check refused with its own message (silent abort)
    Falhou,    // a file could not be written or an error stopped the run
};

// What the flow reads and drives of the console: its session, dialogs and
// progress panel, the selected company's settings, the active page, the two
// lists it sends from and the console's search, which refreshes them.
struct ContextoGerar {
    db::Session& session;
    ui::Dialogs& dialogs;
    ui::Progress& progress;
    const settings::CompanySettings& parametros;
    console::OrderPage pagina;
    console::OrderList& pedidos;         // "Pendentes"
    console::OrderList& pedidosEnviados; // "Enviados"
    std::function<void()> localizar;     // "&Localizar"; empty: no refresh
};

// What the flow takes from outside, so it runs headless in tests and on the
// command line.
struct DependenciasGerar {
    // Batch customer registry check before a dispatch from "Pendentes"; it may
    // untick orders, and stops the dispatch with errors::SilentAbort. Empty:
    // no check.
    std::function<void(const ContextoGerar&)> verificarCadastro;
    // Clock that paces the refreshes while recording.
    RelogioMonotonico relogio;
    // Server date and time for the file names; the session's when empty.
    std::function<db::DateTime()> dataServidor;
    // The files the dispatch writes; the machine's when empty.
    SistemaArquivos* arquivos = nullptr;
    // "Enviar" of layout 4: the monitoring window in console mode sends the
    // given order of the company and shows its log; true when the send
    // failed. Empty: "Enviar" says it is not available.
    std::function<bool(std::int64_t empresa, std::int64_t pedido)> enviarPedidoMonitoramento;
};

// The company's export folder (CAMINHO_GRAVACAO_ARQUIVO_EXP, trimmed; empty
// when not configured).
std::string pastaExportacao(const settings::CompanySettings& parametros);

// B_GerarClick: progress panel, registry check (Pendentes), the dispatch of
// the active page, refresh, and the catch-all that ends the click.
ResultadoGerar B_GerarClick(const ContextoGerar& contexto, const DependenciasGerar& deps = {});

// The dispatch of the "Pendentes" list and the repeated dispatch of the
// "Enviados" list. Refusals end with errors::SilentAbort after their message.
ResultadoGerar gerarRemessaPendentes(const ContextoGerar& contexto, const DependenciasGerar& deps = {});
ResultadoGerar gerarRemessaEnviados(const ContextoGerar& contexto, const DependenciasGerar& deps = {});

inline constexpr const char* kPerguntaPendentes =
    "Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?";
inline constexpr const char* kPerguntaEnviados =
    "Confima a geração dos Arquivos de Remessa para os pedidos selecionados?";
inline constexpr const char* kSemPasta =
    "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos Parâmetros Venda aba "
    "\"Roteirização\". Por favor verifique.";
inline constexpr const char* kSemPedido =
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.";
inline constexpr const char* kSemPedidoCorrente =
    "OPERAÇÃO NÃO PERMITIDA! É necessário localizar os pedidos pendentes e escolher o pedido a enviar. Por favor "
    "verifique.";
inline constexpr const char* kEnviarIndisponivel =
    "OPERAÇÃO NÃO PERMITIDA! O envio de pedidos ao monitoramento de viagens (layout 4) não está disponível nesta "
    "versão.";

} // namespace dispatch
