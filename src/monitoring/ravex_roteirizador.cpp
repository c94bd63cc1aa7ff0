// "Processa Retorno" of the console mode: the routes the Ravex router planned
// for one day become load manifests with their orders, as the file imports
// of the other planners do.
//
// Transactions: each accepted order commits, with the route's return record
// and manifest when it is the route's first. Those two rows are written just
// before the first accepted order, so a route whose orders are all refused
// leaves neither an empty manifest nor a return record that nothing could
// undo (the router's imports cannot be undone from the console), and an
// accepted order is always linked to a manifest that exists. Log rows of
// refused orders are committed as they are written.
#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "common/text.h"
#include "database/transaction.h"
#include "errors/abort.h"
#include "monitoring/monitoramento.h"
#include "monitoring/ravex_json.h"
#include "monitoring/ravex_sql.h"
#include "monitoring/texts.h"
#include "ui/clock.h"

namespace monitoring {
namespace {

using Json = nlohmann::json;

constexpr const char* kRecursoRotas = "obterRotas";
constexpr const char* kRecursoItens = "obterItensRota";

// A transaction begun when none is active, committed or rolled back at the
// points the fetch chooses; several can follow one another.
class TransacaoAberta {
public:
    explicit TransacaoAberta(db::Session& s) : s_(s) {}
    void iniciar() {
        if (!tx_) tx_.emplace(s_);
    }
    void confirmar() {
        if (tx_) tx_->commit();
        tx_.reset();
    }
    void desfazer() {
        if (tx_) tx_->rollback();
        tx_.reset();
    }

private:
    db::Session& s_;
    std::optional<db::Transaction> tx_;
};

// Beyond this a value is no distance nor loading order but a bad number:
// a double keeps 15 digits exactly, and the ERP's numeric columns no more.
constexpr double kMaiorNumero = 1e15;

// The router writes the distance with the workstation's number format
// (decimal comma, no thousands separator); a JSON number is read as it is.
std::optional<double> distanciaEmMetros(const Json& v) {
    if (v.is_number()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) >= kMaiorNumero) return std::nullopt;
        return d;
    }
    if (!v.is_string()) return std::nullopt;
    const std::string t = common::trim(v.get<std::string>());
    std::string normal;
    bool virgula = false, digito = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digito = true;
            normal += c;
        } else if (c == ',' && !virgula) {
            virgula = true;
            normal += '.';
        } else if (c == '-' && i == 0) {
            normal += c;
        } else if (c == '+' && i == 0) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!digito) return std::nullopt;
    // from_chars: no locale (the window's locale writes a decimal comma) and
    // no exception on a number too large for a double, which is no distance.
    double valor = 0;
    const auto [fim, erro] = std::from_chars(normal.data(), normal.data() + normal.size(), valor);
    if (erro != std::errc() || fim != normal.data() + normal.size()) return std::nullopt;
    if (!std::isfinite(valor) || std::fabs(valor) >= kMaiorNumero) return std::nullopt;
    return valor;
}

// A JSON scalar as text ("id" may come as text or as a number).
std::string textoDe(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();
}

// The order number as the database takes it; null (refused as an unknown
// order) when it is not a whole number.
db::Value numeroPedido(const Json& v) {
    if (v.is_number_integer()) return db::Value(static_cast<long long>(v.get<std::int64_t>()));
    if (v.is_string()) {
        const std::string t = common::trim(v.get<std::string>());
        if (!t.empty() && t.size() < 19 &&
            t.find_first_not_of("0123456789") == std::string::npos)
            return db::Value(static_cast<long long>(std::stoll(t)));
    }
    return db::Value();
}

// The loading order of a stop: nothing when the router left it null (the
// previous stop's then holds); an error when it is not a number.
std::optional<double> ordemCarregamento(const Json& v) {
    if (v.is_null()) return std::nullopt;
    if (auto o = distanciaEmMetros(v)) return o;
    throw std::runtime_error("Ordem de carregamento não numérica: " + (v.is_string() ? v.get<std::string>() : v.dump()));
}

// The "data" array of an answer; an error when the answer has none.
const Json& dados(const Json& resposta) {
    if (!resposta.is_object() || !resposta.contains("data") || !resposta["data"].is_array())
        throw std::runtime_error("Resposta sem a lista \"data\"");
    return resposta["data"];
}

} // namespace

void Monitoramento::btnProcessaRetornoClick() {
    executarAcao(textos::kProcessaRetorno, [this] { OperacaoRoteirizadorRetorno(estado.vIdApi); });
}

void Monitoramento::OperacaoRoteirizadorRetorno(std::int64_t AIdAPI) {
    estado.vErro = false;
    if (!ValidaParametrizacao(AIdAPI, parametros_.layoutIntegracao) || estado.vErro) return;
    if (!Autenticacao(AIdAPI, textos::kRecursoAutenticacao) || estado.vErro) return;
    if (!obterRotas(AIdAPI, kRecursoRotas)) estado.vErro = true;
}

bool Monitoramento::obterRotas(std::int64_t AIdAPI, const std::string& ARecurso) {
    // The window starts at the resource's pointer; with no pointer yet (the
    // first fetch) it is the last day up to now.
    const auto recurso = sql::Q_ParametrosIntegracao(s_.session, ARecurso, AIdAPI);
    const db::DateTime inicio = recurso && recurso->dataInicial ? *recurso->dataInicial : s_.clock.now().addDays(-1);
    const db::DateTime fim = inicio.addDays(1);

    Operacao op;
    op.rotulo = kRecursoRotas;
    op.recurso = ARecurso;
    op.mensagemInicio = "Localizando Rotas";
    op.sufixoLiteral = "pDataInicial=" + ravex::iso8601(inicio) + "&pDataFinal=" + ravex::iso8601(fim);
    op.sucesso = [](const Resposta& r) { return r.status == 200 && r.campo("success") == "true"; };
    op.recusaEhErro = true;
    op.identificadorPendente = "Atualização de Rotas Pendente";
    op.textoFalha = "Atenção! Falha na Atualização de Rotas - ";
    op.complementoFalha = textos::kVerifiqueConsole;
    op.envioNaFalha = [](const Resposta&) { return std::string("{}"); };

    TransacaoAberta tx(s_.session);
    Resposta resposta;
    std::int64_t romaneioAberto = 0;
    try {
        tx.iniciar();
        resposta = executarOperacao(AIdAPI, op).resposta;

        // An answer the fetch cannot read fails like a refused one.
        auto falhaLeitura = [&](const std::string& motivo) {
            Resposta r = resposta;
            r.texto = motivo + ": " + resposta.texto;
            falhar(op, r, r.texto, AIdAPI);
        };
        Json json;
        std::vector<Json> rotas;
        try {
            json = Json::parse(resposta.texto);
            rotas.assign(dados(json).begin(), dados(json).end());
        } catch (const std::exception& e) {
            falhaLeitura(e.what());
        }
        const std::string chave = resposta.campo("id");

        if (rotas.empty()) {
            exibirLog("Nenhuma Roteirização Disponível...", Cor::Destaque);
        } else {
            exibirLog("Rotas Localizadas", Cor::Preto);
            for (const Json& rota : rotas) {
                exibirLog("Iniciando Roteirização", Cor::Preto);
                // A route imported by an earlier fetch (one that stopped
                // further on) is passed over, or its orders, already
                // placed, would stop every fetch at it.
                const std::string idRota = rota.is_object() && rota.contains("id") ? textoDe(rota["id"]) : "";
                if (!idRota.empty()) {
                    if (auto feito = sql::romaneioDaRota(s_.session, estado.vCodigoEmpresa, idRota)) {
                        exibirLog("Roteirização id: " + idRota + " já importada no romaneio " +
                                      std::to_string(*feito) + ", ignorada...",
                                  Cor::Preto);
                        continue;
                    }
                }
                RotaRavex atual;
                atual.modalidadeFrete = parametros_.fretePadrao.empty() ? std::string("0") : parametros_.fretePadrao;
                atual.romaneio = sql::proximoRomaneio(s_.session);
                estado.vSequencialRomaneio = static_cast<double>(atual.romaneio);

                if (!rota.is_object() || !rota.contains("veiculo") || !rota["veiculo"].is_object())
                    falhaLeitura("Rota sem \"veiculo\"");
                const std::string placa = rota["veiculo"].contains("Placa") ? textoDe(rota["veiculo"]["Placa"]) : "";
                const auto metros =
                    rota.contains("distanciaAjustadaemMetros") ? distanciaEmMetros(rota["distanciaAjustadaemMetros"])
                                                               : std::nullopt;
                if (!metros) falhaLeitura("Distância da rota não numérica");
                atual.km = *metros / 1000;

                const auto veiculo = LocalizarVeiculoPlaca(placa, estado.vCodigoEmpresa, atual.romaneio);
                if (!veiculo) {
                    sql::inserirVeiculoNaoCadastrado(s_.session, atual.romaneio, estado.vCodigoEmpresa, placa);
                    tx.confirmar();
                    exibirLog("Atenção! Veículo não cadastrado, verifique no console de integração", Cor::Vermelho);
                    falhar(op, resposta, resposta.texto, AIdAPI);
                }
                atual.veiculo = *veiculo;

                estado.vIdRota = rota.contains("id") ? textoDe(rota["id"]) : std::string();
                const std::int64_t idRetorno = sql::proximoRetorno(s_.session);
                rotaRavex_ = atual;
                romaneioAberto = atual.romaneio;

                // Nothing of the route is pending here; its orders commit
                // in transactions of their own.
                tx.confirmar();
                const bool concluida = obterItensRota(AIdAPI, kRecursoItens, placa, idRetorno);
                // Every manifest created gets its stops into their final
                // sequence, also when the route ended with a refusal.
                if (rotaRavex_.gravada) {
                    tx.iniciar();
                    sql::ajustarSequenciaPedidos(s_.session, rotaRavex_.romaneio);
                    tx.confirmar();
                }
                romaneioAberto = 0;
                if (!concluida) {
                    tx.confirmar();
                    return false;
                }
                exibirLog("Roteirização id: " + estado.vIdRota + " concluída...", Cor::Verde);
            }
        }
        tx.iniciar();
        fimDaBusca_ = true;
        GravarLogIntegracao(ARecurso, 0, "Rotas finalizada e Concluído", resposta.texto, resposta.corpo, chave,
                            resposta.status, AIdAPI);
        fimDaBusca_ = false;
        tx.confirmar();
        return true;
    } catch (...) {
        fimDaBusca_ = false;
        tx.desfazer();
        // Orders already committed on the route still get their sequence.
        if (romaneioAberto != 0 && rotaRavex_.gravada && rotaRavex_.romaneio == romaneioAberto) {
            try {
                sql::ajustarSequenciaPedidos(s_.session, romaneioAberto);
            } catch (const std::exception&) {
                // The failure being reported is the fetch's own.
            }
        }
        throw;
    }
}

void Monitoramento::gravarRotaRavex(std::int64_t idRetorno) {
    if (rotaRavex_.gravada) return;
    sql::inserirRetornoRavex(s_.session, idRetorno, estado.vCodigoEmpresa);
    sql::RomaneioRavex r;
    r.sequencial = rotaRavex_.romaneio;
    r.empresa = estado.vCodigoEmpresa;
    r.idRetorno = idRetorno;
    r.idRota = estado.vIdRota;
    r.modalidadeFrete = rotaRavex_.modalidadeFrete;
    r.km = rotaRavex_.km;
    r.veiculo = rotaRavex_.veiculo;
    sql::inserirRomaneioRavex(s_.session, r);
    rotaRavex_.gravada = true;
}

bool Monitoramento::obterItensRota(std::int64_t AIdAPI, const std::string& ARecurso, const std::string& APlaca,
                                   std::int64_t idRetornoRoterizador) {
    Operacao op;
    op.rotulo = "obterItensRotas";
    op.recurso = ARecurso;
    op.mensagemInicio = "Localizando Ítens Rotas...";
    op.marcadores = {{":id_rota", estado.vIdRota}};
    op.sucesso = [](const Resposta& r) { return r.status == 200 && r.campo("success") == "true"; };
    op.recusaEhErro = true;
    op.identificadorPendente = "Atualização de Ítens Rotas Pendente";
    op.textoFalha = "Atenção! Falha na Atualização de Ítens Rotas - ";
    op.complementoFalha = textos::kVerifiqueConsole;
    op.envioNaFalha = [](const Resposta&) { return std::string("{}"); };

    TransacaoAberta tx(s_.session);
    tx.iniciar();
    Resposta resposta;
    try {
        resposta = executarOperacao(AIdAPI, op).resposta;
    } catch (const errors::SilentAbort&) {
        // The configuration check names the resource as it is configured;
        // a failed exchange is recorded under the fetch's label.
        if (estado.vIdentificador == op.identificadorPendente) estado.vRecurso = kRecursoRotas;
        tx.desfazer();
        throw;
    }

    // The whole answer is read before any order is placed: a bad number
    // refuses the route, not its second half.
    struct Item {
        db::Value pedido;
        double ordem = 0;
    };
    std::vector<Item> itens;
    try {
        const Json json = Json::parse(resposta.texto);
        double ordem = 0;
        for (const Json& item : dados(json)) {
            const Json pedidoJson = item.is_object() && item.contains("pedido") ? item["pedido"] : Json::object();
            Item i;
            i.pedido = pedidoJson.is_object() && pedidoJson.contains("numero") ? numeroPedido(pedidoJson["numero"])
                                                                               : db::Value();
            if (pedidoJson.is_object() && pedidoJson.contains("ordemCarregamento")) {
                if (auto o = ordemCarregamento(pedidoJson["ordemCarregamento"])) ordem = *o;
            }
            i.ordem = ordem;
            itens.push_back(std::move(i));
        }
    } catch (const std::exception& e) {
        tx.desfazer();
        Resposta r = resposta;
        r.texto = std::string(e.what()) + ": " + resposta.texto;
        op.rotulo = kRecursoRotas;
        falhar(op, r, r.texto, AIdAPI);
    }
    const std::string chave = resposta.campo("id");

    bool resultado = true;
    for (const Item& item : itens) {
        const db::Value& pedido = item.pedido;
        const double ordem = item.ordem;
        tx.iniciar();
        const std::int64_t empresa = estado.vCodigoEmpresa;
        const bool recusado = ValidarPedidoEmpresa(empresa, pedido) || ValidarPedidoRomaneio(empresa, pedido) ||
                              ValidarPedidoCancelado(empresa, pedido);
        if (recusado) {
            resultado = false;
            GravarLogIntegracao(ARecurso, 0, "Atualização de Ítens Rotas Pendente", resposta.texto, resposta.corpo,
                                chave, resposta.status, AIdAPI);
            tx.confirmar();
            continue;
        }
        gravarRotaRavex(idRetornoRoterizador);
        sql::vincularPedidoRota(s_.session, idRetornoRoterizador, empresa, APlaca, ordem, pedido);
        sql::incluirPedidoRomaneio(s_.session, pedido, rotaRavex_.romaneio);
        GravarLogIntegracao(ARecurso, 0, "Atualização de Ítens Rotas Concluído", resposta.texto, resposta.corpo, chave,
                            resposta.status, AIdAPI);
        tx.confirmar();
    }
    tx.confirmar();
    return resultado;
}

bool Monitoramento::ValidarPedidoEmpresa(std::int64_t empresa, const db::Value& pedido) {
    if (!pedido.isNull() && sql::pedidoDaEmpresa(s_.session, empresa, pedido)) return false;
    exibirLog("Pedido não é da empresa corrente", Cor::Vermelho);
    return true;
}

bool Monitoramento::ValidarPedidoRomaneio(std::int64_t empresa, const db::Value& pedido) {
    if (!sql::pedidoComRomaneio(s_.session, empresa, pedido)) return false;
    exibirLog("Pedido já está vinculado a um romaneio", Cor::Vermelho);
    return true;
}

bool Monitoramento::ValidarPedidoCancelado(std::int64_t empresa, const db::Value& pedido) {
    if (!sql::pedidoCancelado(s_.session, empresa, pedido)) return false;
    exibirLog("Pedido cancelado", Cor::Vermelho);
    return true;
}

std::optional<std::int64_t> Monitoramento::LocalizarVeiculoPlaca(const std::string& placa, std::int64_t,
                                                                 std::int64_t) {
    return sql::veiculoPorPlaca(s_.session, placa);
}

} // namespace monitoring
