#pragma once
// The console's "Carga Inicial" page without a window: the product-group,
// vehicle and customer lists, their selection, the key lists of the picks and
// the three "Gerar Carga" buttons. The Qt page, the command line and the
// tests drive the same object.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "dispatch/consultas_remessa.h"
#include "settings/company_settings.h"

namespace dispatch {

// What the "Carga Inicial" page reads of the console: its session, dialogs
// and progress panel, the selected company's settings and the customers'
// billing period in the console's date fields (cxDtInicialCargaDados …
// cxDtFinalCargaDados), read at each click.
struct ContextoCarga {
    db::Session& session;
    ui::Dialogs& dialogs;
    ui::Progress& progress;
    const settings::CompanySettings& parametros;
    const db::DateTime& dataInicialCarga;
    const db::DateTime& dataFinalCarga;
};

// selecionarRegistros: the action (the value written) and the list.
enum class AcaoSelecao { Desmarcar = 0, Selecionar = 1, Inverter = 2 };
enum class TipoLista { Produtos = 1, Veiculos = 2 };

enum class ResultadoCarga {
    Concluido, // the file was written (or the vehicles sent)
    Cancelado, // the user answered No
    Recusado,  // a check refused with its own message
    Falhou,    // the writer (or the send) reported a failure
};

// The monitoring window's vehicle load for layout 4, as the vehicles'
// "Enviar" drives it: opened for the company, one "Envia Carga" per ticked
// vehicle (the vehicle list positioned on it), then shown to the user until
// closed.
class CargaVeiculosMonitoramento {
public:
    virtual ~CargaVeiculosMonitoramento() = default;
    virtual void enviarCarga(const db::DataSet& veiculos) = 0;
    // Shows the window's log modally; returns when the user closes it.
    virtual void mostrar() = 0;
    // Whether a send failed (the log says which and why).
    virtual bool falhou() const { return false; }
};
using AbrirCargaVeiculosMonitoramento =
    std::function<std::unique_ptr<CargaVeiculosMonitoramento>(const ContextoCarga&, std::int64_t empresa)>;

class CargaInicial {
public:
    explicit CargaInicial(ContextoCarga contexto);

    const ContextoCarga& contexto() const { return contexto_; }

    console::OrderList produtos; // qryProdutos
    console::OrderList veiculos; // qryVeiculos
    console::OrderList clientes; // Q_CargaIinicialCliente

    // The vehicle load of layout 4; empty until the monitoring integration
    // installs it, and then the vehicles' "Enviar" says it is not available.
    AbrirCargaVeiculosMonitoramento abrirCargaMonitoramento;
    // Server date and time for the file names; the session's when empty.
    std::function<db::DateTime()> dataServidor;
    // Called after a list is opened, reopened or changed by a selection.
    std::function<void(console::OrderList&)> onListaMudou;

    // Opening the lists (first entry in their sub-page).
    void abrirProdutos();
    void abrirVeiculos();
    // Reopens the customer list for the selected company and the period now
    // in the console's date fields (cxDtInicialCargaDados … cxDtFinalCargaDados).
    void atualizarCargaClientes();

    // Select all, clear or invert the rows the grid shows, with the progress
    // panel; an error is shown as "Ocorreu o seguinte erro: " and the text.
    void selecionarRegistros(TipoLista lista, AcaoSelecao acao);

    // Key lists 3 and 4 (families and groups of the ticked product rows) and
    // key list 2 (ticked vehicles). Each clears its keys first; a closed or
    // empty list gives 0.
    int montarListaFamiliasGrupos();
    int montarListaVeiculos();

    // The three "Gerar Carga" buttons. Refusals end with errors::SilentAbort
    // after their message.
    ResultadoCarga btnCargaProdutosClick();
    ResultadoCarga btnCargaVeiculosClick();
    ResultadoCarga SpeedButton2Click();

private:
    console::OrderList& lista(TipoLista t) { return t == TipoLista::Produtos ? produtos : veiculos; }
    void mudou(console::OrderList& l);
    std::string pasta();
    [[noreturn]] void recusar(const char* mensagem);
    ResultadoCarga enviarVeiculosMonitoramento();

    ContextoCarga contexto_;
};

// Whether a sub-page of "Carga Inicial" exists for a planner layout: the
// page exists for layouts 3, 4 and 5; layout 4 has only "Veículos", layout 5
// has no "Veículos". The command line refuses what the window does not show.
bool paginaCargaDisponivel(settings::PlannerLayout layout, console::CargaPage pagina);

inline constexpr const char* kPerguntaProdutos = "Deseja gerar a carga inicial dos produtos selecionados?";
inline constexpr const char* kPerguntaVeiculos = "Deseja gerar a carga inicial dos veículos selecionados?";
inline constexpr const char* kSemRegistro =
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique.";
inline constexpr const char* kSemVeiculo =
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique.";
inline constexpr const char* kCargaMonitoramentoIndisponivel =
    "OPERAÇÃO NÃO PERMITIDA! O envio da carga de veículos ao monitoramento de viagens (layout 4) não está "
    "disponível nesta versão.";
inline constexpr const char* kErroSelecao = "Ocorreu o seguinte erro: ";

} // namespace dispatch
