/*
 * Checks the ticked pending orders against the customer registry, records each outcome in the
 * database and the result window, and unticks the orders it blocks. verificarClientesSelecionados
 * builds the checker, gerenciaConsultaClienteSefaz decides whether the window is needed,
 * executarConsulta walks the list inside it and consultarPedido settles one order. summary_
 * gathers the counts and rows along the way and is what the caller gets back. An order's error
 * becomes a result row, so the walk goes on.
 */
#include "registry/batch_check.h"

#include <cstdio>
#include <exception>
#include <optional>

namespace registry {
namespace {

// A value that yields no number counts as not asking.
bool pedeConsulta(const db::Value& v) {
    auto n = v.tryDouble();
    return n && *n > 0;
}

} // namespace

std::string textoCliente(std::int64_t codigoCliente, const std::string& representante) {
    char buf[32];
    // Pads the code to eight places but never cuts it: 1234 with "AB" gives "    1234-AB". The
    // buffer holds the longest 64-bit number.
    std::snprintf(buf, sizeof buf, "%8lld", static_cast<long long>(codigoCliente));
    return std::string(buf) + "-" + representante;
}

std::string textoComQuebrasCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    // The text between line breaks goes over in one piece.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t brk = i;
        while (brk < text.size() && text[brk] != '\r' && text[brk] != '\n') ++brk;
        if (brk == text.size()) {
            out.append(text, i, std::string::npos);
            break;
        }
        out.append(text, i, brk - i);
        out += "\r\n";
        // CR LF is skipped as one break, a lone CR or LF as one character, so "a\nb\r\n" becomes
        // "a\r\nb\r\n".
        i = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
        if (i == text.size()) return out; // the final break is already there
    }
    // Reached when the text does not end in a break; empty text comes out as a single CR LF.
    out += "\r\n";
    return out;
}

std::string textoResumo(const BatchSummary& s) {
    // Derived, not counted: 5 rows with 1 not consulted and 1 failed give 3. Blocked orders are
    // part of it, and so are the customers that are passed without a registry query.
    const int consultados = static_cast<int>(s.rows.size()) - s.notConsulted - s.failed;
    std::string text = "Consultados: " + std::to_string(consultados) + " | Bloqueados: " + std::to_string(s.blocked) +
                       " | Não consultados: " + std::to_string(s.notConsulted);
    if (s.failed > 0) text += " | Erros: " + std::to_string(s.failed);
    return text;
}

std::string nomeArquivoOcorrencia(const std::string& cnpj, const db::DateTime& data) {
    auto p = data.parts();
    char buf[16];
    // Day and month are zero-padded, so 5 March 2024 gives "05032024". The time is not part of the
    // name: two answers for one tax number on the same day share it.
    std::snprintf(buf, sizeof buf, "%02d%02d%04d", p.day, p.month, p.year);
    return cnpj + buf + ".xml";
}

TF_ConsultaClienteSefazMultiSelecao::TF_ConsultaClienteSefazMultiSelecao(console::OrderList& pedidos,
                                                                         db::Session& session, ResultWindow& window,
                                                                         net::HttpClient& http,
                                                                         const ui::LocalClock& relogio,
                                                                         BatchOptions options)
    : pedidos_(pedidos), session_(session), window_(window), relogio_(relogio), options_(options),
      sefaz_(session, http),
      gravacao_(session) {
    sefaz_.readTimeoutMs = options_.readTimeoutMs;
    // Hands the query a way to keep the window's events going. The lambda holds this, so the
    // object must stay where it is; gravacao_ cannot be copied, which keeps the checker from being
    // copied or moved.
    sefaz_.processEvents = [this] { window_.processEvents(); };
}

bool TF_ConsultaClienteSefazMultiSelecao::algumPedidoPedeConsulta() const {
    const db::DataSet& d = pedidos_.data;
    // A list without the column or without ticks asks for nothing, and the window is never opened.
    if (!d.hasColumn("CONSULTA_SEFAZ") || !pedidos_.hasTick()) return false;
    for (std::size_t r = 0; r < d.size(); ++r)
        if (pedeConsulta(d.at(r, "CONSULTA_SEFAZ")) && pedidos_.ticked(r)) return true;
    return false;
}

void TF_ConsultaClienteSefazMultiSelecao::gerenciaConsultaClienteSefaz() {
    // Starts afresh, so a second run on the same object does not add to the first one's counts.
    summary_ = BatchSummary{};
    if (!algumPedidoPedeConsulta()) {
        bloqueado = false;
        return;
    }
    summary_.shown = true;
    window_.showModal([this] { executarConsulta(); });
}

void TF_ConsultaClienteSefazMultiSelecao::executarConsulta() {
    window_.clearRows();
    window_.setProgressPosition(0);
    window_.setLabel("");
    // Every row of the list, whatever the grid's filter shows: the dispatch
    // sends every ticked order, hidden ones included, so each must be checked.
    db::DataSet& d = pedidos_.data;
    if (d.size() == 0) return;
    window_.setProgressMaximum(static_cast<int>(d.size()));
    summary_.rows.reserve(summary_.rows.size() + d.size());
    int position = 0;
    for (std::size_t r = 0; r < d.size(); ++r) {
        d.moveTo(r);
        // Reset for each row, so the flag speaks of the current order alone.
        bloqueado = false;
        // Advances for skipped rows too; that is how the bar reaches its maximum, which is the
        // size of the whole list.
        window_.setProgressPosition(++position);
        if (pedeConsulta(d.at(r, "CONSULTA_SEFAZ")) && pedidos_.ticked(r)) consultarPedido(r);
        window_.processEvents();
    }
    d.moveTo(d.size());
    window_.setLabel(kConcluido);
    window_.setSummary(textoResumo(summary_));
}

void TF_ConsultaClienteSefazMultiSelecao::consultarPedido(std::size_t r) {
    db::DataSet& d = pedidos_.data;
    // Declared outside the try so that the error row can still show whatever was read before the
    // failure.
    ResultRow row;
    // A row whose key fields cannot be read is shown as an error like a
    // failed write: the run goes on with the next order.
    try {
        row.pedido = d.at(r, "SEQUENCIAL_PEDIDO").asInt();
        window_.setLabel("Consultando o Pedido... " + d.at(r, "SEQUENCIAL_PEDIDO").asString());
        const std::int64_t cliente = d.at(r, "CODIGO_CLIENTE").asInt();
        row.cliente = textoCliente(cliente, d.at(r, "REPRESENTANTE").asString());

        // Customers of another type than "J" are passed without a query and without an occurrence;
        // just the order's code is written.
        if (d.at(r, "TIPO_PESSOA").asString() != "J") {
            gravacao_.atualizarSituacaoSintegra(row.pedido, kSintegraHabilitado);
            adicionarLinha({row.pedido, row.cliente, kHabilitado, "NÃO", "Green", ""});
            return;
        }

        const std::string cnpj = d.at(r, "CGC").asString();
        const int resultado =
            sefaz_.ConsultaCNPJ(cnpj, d.at(r, "UF").asString(), d.at(r, "CODIGO_EMPRESA").tryInt().value_or(0));
        ++summary_.registryQueries;
        if (sefaz_.lastAnswerCached()) ++summary_.cachedAnswers;
        // Refers to a field of sefaz_, not to a copy, so it has to be used before the next query.
        const std::string& resposta = sefaz_.XMLCadastro.XML;

        std::optional<std::string> nomeArquivo, arquivo;
        // With no answer text both stay unset and the occurrence is stored with null file columns.
        if (!resposta.empty()) {
            nomeArquivo = nomeArquivoOcorrencia(cnpj, relogio_.now());
            arquivo = textoComQuebrasCrLf(resposta);
        }
        // Both conditions are needed: a query that got no answer although the relay was reached
        // goes on to the ordinary branches below.
        if (resultado == kSemResposta && sefaz_.relayNaoAlcancado()) {
            // Nothing is known about the taxpayer: never shown as exempt. The
            // order is marked as not consulted and goes on to the planner.
            gravacao_.inserirOcorrenciaCliente(cliente, nomeArquivo, arquivo, kHistoricoSemConexao);
            gravacao_.atualizarSituacaoSintegra(row.pedido, kSintegraNaoConsultado);
            adicionarLinha({row.pedido, row.cliente, kNaoConsultado, "NÃO", "Black", sefaz_.XMLCadastro.MotivoRetorno});
            ++summary_.notConsulted;
            return;
        }
        // Uses the default history text. The database writes come before the result row, so a
        // failing write shows the order as an error and not as checked.
        gravacao_.inserirOcorrenciaCliente(cliente, nomeArquivo, arquivo);
        if (resultado == kCadastroInativo) {
            gravacao_.inserirHistoricoBloqueio(cliente);
            gravacao_.atualizarSituacaoSintegra(row.pedido, kSintegraBloqueado);
            adicionarLinha({row.pedido, row.cliente, kBloqueado, "SIM", "Red", ""});
            bloqueado = true;
            desmarcar(r);
            ++summary_.blocked;
        } else {
            // Takes every result but kCadastroInativo. The order's code is the same for them; the
            // row alone tells an active registration from the rest.
            gravacao_.atualizarSituacaoSintegra(row.pedido, kSintegraHabilitado);
            adicionarLinha({row.pedido, row.cliente, resultado == kCadastroAtivo ? kHabilitado : kIsento, "NÃO",
                            "Green", ""});
        }
    } catch (const std::exception& e) {
        adicionarLinha({row.pedido, row.cliente, kErroConsulta, "NÃO", "Red", e.what()});
        ++summary_.failed;
    }
}

void TF_ConsultaClienteSefazMultiSelecao::adicionarLinha(ResultRow row) {
    // The window has to get the row first, because the next line moves its contents away.
    window_.addRow(row);
    summary_.rows.push_back(std::move(row));
}

void TF_ConsultaClienteSefazMultiSelecao::desmarcar(std::size_t r) { pedidos_.setTicked(r, false); }

BatchSummary verificarClientesSelecionados(const ContextoVerificacao& contexto, ResultWindow& window,
                                           const BatchOptions& options) {
    TF_ConsultaClienteSefazMultiSelecao check(contexto.pedidos, contexto.session, window, contexto.http,
                                              contexto.relogio, options);
    check.gerenciaConsultaClienteSefaz();
    // The ticks changed in memory: let the pending grid show it.
    if (check.summary().blocked > 0 && contexto.listaMudou) contexto.listaMudou();
    // Returned by value: the copy outlives check, which owns the summary and ends here.
    return check.summary();
}

} // namespace registry
