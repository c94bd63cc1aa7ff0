#pragma once
// The customer registry check run just before the ticked pending orders are
// sent to the route planner: legal-entity customers of ticked orders whose
// category asks for it are checked with the registry query; orders of
// inactive taxpayers are blocked, recorded in the customer's history and
// unticked, so the dispatch that follows leaves them out.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "database/session.h"
#include "net/http_client.h"
#include "registry/batch_store.h"
#include "registry/result_window.h"
#include "registry/sefaz_query.h"
#include "ui/clock.h"

namespace registry {

struct BatchOptions {
    // Waiting for the relay's data per order.
    long readTimeoutMs = TF_SEFAZ::kReadTimeoutMs;
};

// What the check reads and changes of the console: its session, the pending
// list (Q_Pedidos) whose ticks it clears, and what tells the list's views
// that ticks changed (empty: nothing to tell); and what it reaches outside:
// the registry relay's HTTP client and the workstation's clock (the
// occurrence's file name).
struct ContextoVerificacao {
    db::Session& session;
    console::OrderList& pedidos;
    std::function<void()> listaMudou;
    net::HttpClient& http;
    const ui::LocalClock& relogio;
};

// What one run did, for the caller and the command line.
struct BatchSummary {
    bool shown = false;          // some ticked order asked for the check
    std::vector<ResultRow> rows; // as the window listed them
    int blocked = 0;             // orders blocked and unticked
    int registryQueries = 0;     // legal-entity orders put to the registry query
    int cachedAnswers = 0;       // of those, answered from the cache
    int notConsulted = 0;        // the relay could not be reached
    int failed = 0;              // rows shown as an error of the check
};

// Result rows' texts.
inline constexpr const char* kHabilitado = "HABILITADO";
inline constexpr const char* kBloqueado = "BLOQUEADO";
inline constexpr const char* kIsento = "ISENTO";
inline constexpr const char* kNaoConsultado = "NÃO CONSULTADO";
inline constexpr const char* kConcluido = "Concluído";
inline constexpr const char* kErroConsulta = "***ERRO NA CONSULTA A SEFAZ***";

class TF_ConsultaClienteSefazMultiSelecao {
public:
    TF_ConsultaClienteSefazMultiSelecao(console::OrderList& pedidos, db::Session& session, ResultWindow& window,
                                        net::HttpClient& http, const ui::LocalClock& relogio,
                                        BatchOptions options = {});

    // Shows the window and runs the check when some ticked order of the
    // pending list asks for it; otherwise returns at once, showing and
    // writing nothing. Errors of single orders never escape.
    void gerenciaConsultaClienteSefaz();

    // The order being checked was blocked.
    bool bloqueado = false;
    const BatchSummary& summary() const { return summary_; }
    TF_SEFAZ& sefaz() { return sefaz_; }

private:
    bool algumPedidoPedeConsulta() const;
    void executarConsulta();
    void consultarPedido(std::size_t row);
    void adicionarLinha(ResultRow row);
    void desmarcar(std::size_t row);

    console::OrderList& pedidos_;
    db::Session& session_;
    ResultWindow& window_;
    const ui::LocalClock& relogio_;
    BatchOptions options_;
    TF_SEFAZ sefaz_;
    GravacaoConsulta gravacao_;
    BatchSummary summary_;
};

// The check the dispatch of pending orders runs before it collects the
// ticked orders: walks every row of the pending list (also the rows the grid's
// filter hides, since the dispatch sends those too), shows
// `window` only when a ticked order's category asks for the registry check,
// writes occurrences, blocking history and PEDIDO.SITUACAO_SINTEGRA, and
// unticks the blocked orders (in memory). Returns normally in every case;
// what it wrote stays even if the dispatch is then cancelled.
BatchSummary verificarClientesSelecionados(const ContextoVerificacao& contexto, ResultWindow& window,
                                           const BatchOptions& options = {});

// Helpers of the result rows and the occurrence (exposed for tests).
std::string textoCliente(std::int64_t codigoCliente, const std::string& representante);
// Line breaks of the answer as CR LF, with a final CR LF.
std::string textoComQuebrasCrLf(const std::string& text);
// The line under the grid: "Consultados: 3 | Bloqueados: 1 | Não
// consultados: 2" (and the errors, when any).
std::string textoResumo(const BatchSummary& summary);
// Tax number + "DDMMYYYY" + ".xml".
std::string nomeArquivoOcorrencia(const std::string& cnpj, const db::DateTime& data);

} // namespace registry
