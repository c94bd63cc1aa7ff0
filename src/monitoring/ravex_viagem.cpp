// Ravex invoiced trip ("Viagem Faturada"). Envia sends the manifest once
// (its trip id kept), then every delivery, invoice and invoice item that has
// no id yet; Cancela cancels the trip at Ravex and clears every one of those
// ids, so that the manifest can be sent again. Resolve has nothing to do:
// the progress is carried by the ids, not by a state.
//
// A run that stops half way (a refusal, an unreachable service) keeps the
// ids already stored, and the next Envia continues from there; nothing that
// carries its id is sent twice.
#include "common/text.h"
#include "database/shared_routines.h"
#include "database/transaction.h"
#include "monitoring/monitoramento.h"
#include "monitoring/ravex_cliente.h"
#include "monitoring/ravex_corpos.h"
#include "monitoring/ravex_viagem_sql.h"
#include "monitoring/texts.h"

namespace monitoring {
namespace {

constexpr const char* kLocalizarViagem = "localizarViagemFaturadaIdentificador";
constexpr const char* kEnviarViagem = "enviarViagemFaturada";
constexpr const char* kCancelarViagem = "cancelarViagemFaturada";
constexpr const char* kLocalizarEntrega = "localizarEntrega";
constexpr const char* kEnviarEntregas = "enviarEntregas";
constexpr const char* kEnviarNotas = "enviarNotasFiscais";
constexpr const char* kEnviarItensNotas = "enviarItensNotasFiscais";

// A manifest that is cancelled, a transshipment or has a returned invoice is
// no invoiced trip: nothing of it goes to Ravex.
constexpr const char* kSemViagemFaturada =
    "Atenção, romaneio sem viagem faturada: cancelado, transbordo ou com nota fiscal devolvida";
// Cancela of a manifest whose trip Ravex never received.
constexpr const char* kViagemNaoIntegrada = "Viagem Faturada não integrada com Ravex";
// An invoice whose order's delivery Ravex has not received cannot be placed.
constexpr const char* kSemEntrega = " sem entrega integrada com Ravex";


// No id of the service yet (null, empty or the query's 0).
bool semId(const db::Value& v) {
    if (v.isNull()) return true;
    const std::string t = common::trim(v.asString());
    return t.empty() || t == "0";
}

db::Value idDe(const Resposta& r) { return db::Value(r.campo("data")); }

} // namespace

// ---- flows ------------------------------------------------------------------

void ClienteRavex::envia(std::int64_t api) {
    abrirViagemFaturada();
    if (qViagemFaturada_.empty()) {
        exibirLog(kSemViagemFaturada, Cor::Vermelho);
        estado_.vErro = true;
        return;
    }
    if (!localizarViagemFaturadaIdentificador(api, kLocalizarViagem)) return;
    if (semId(qViagemFaturada_.at(0, "ID_MONITORAMENTO"))) {
        if (!enviarViagemFaturada(api, kEnviarViagem)) return;
    } else {
        exibirLog("Viagem já está integrado com Ravex", Cor::Destaque);
    }
    if (estado_.vErro) return;
    reabrirMonitoramentoRavex();
    enviarEntregasRavex(api);
    if (estado_.vErro) return;
    enviarNotasFiscaisRavex(api);
}

void ClienteRavex::resolve(std::int64_t) {}

void ClienteRavex::cancela(std::int64_t api) { cancelarViagemFaturada(api, kCancelarViagem); }

void ClienteRavex::abrirViagemFaturada() {
    qViagemFaturada_ = sql::Q_ViagemFaturada(s_.session, estado_.vCodigoEmpresa, romaneio());
}

void ClienteRavex::reabrirMonitoramentoRavex() {
    abrirViagemFaturada();
    qEntregas_ = sql::Q_Entregas(s_.session, estado_.vCodigoEmpresa, romaneio());
    qNotasFiscais_ = sql::Q_NotasFiscais(s_.session, estado_.vCodigoEmpresa, romaneio());
}

// Delivery loop: every order of the manifest, the last loaded first. The
// first delivery that is refused or fails ends the loop (and the invoices
// wait for the next run), so no later delivery is reported as integrated
// when it is not.
void ClienteRavex::enviarEntregasRavex(std::int64_t api) {
    for (std::size_t i = 0; i < qEntregas_.size(); ++i) {
        qEntregas_.moveTo(i);
        estado_.vSequencialPedido = sql::chaveDe(qEntregas_.at(i, "SEQUENCIAL_PEDIDO"));
        const std::string pedido = std::to_string(estado_.vSequencialPedido);
        exibirLog("Localizando Entrega: " + pedido, Cor::Preto);
        if (!localizarEntrega(api, kLocalizarEntrega)) return;
        exibirLog("Enviando Entrega", Cor::Preto);
        if (!semId(qEntregas_.at(i, "ID_ENTREGA_MONITORAMENTO"))) {
            exibirLog(estado_.vSequencialPedido == 0 ? std::string("Entrega já está integrado com Ravex")
                                                    : "Entrega do pedido: " + pedido + " já está integrado com Ravex",
                      Cor::Destaque);
            continue;
        }
        exibirLog("Entrega do pedido: " + pedido, Cor::Preto);
        if (!enviarEntrega(api, kEnviarEntregas) || estado_.vErro) return;
    }
}

// Invoice loop: invoices not yet at Ravex are sent with their items; the
// ones already there are checked for items still missing.
void ClienteRavex::enviarNotasFiscaisRavex(std::int64_t api) {
    reabrirMonitoramentoRavex();
    exibirLog("Enviando Notas Fiscais", Cor::Preto);
    for (std::size_t i = 0; i < qNotasFiscais_.size(); ++i) {
        qNotasFiscais_.moveTo(i);
        const db::Value nota = qNotasFiscais_.at(i, "ID_NOTA_FISCAL");
        estado_.vSequencialNota = sql::chaveDe(nota);
        const std::string documento = "Nota Fiscal Documento: " + ravex::texto(qNotasFiscais_, i, "NUMERO") +
                                      " Série: " + ravex::texto(qNotasFiscais_, i, "SERIE");
        if (!semId(qNotasFiscais_.at(i, "ID_MONITORAMENTO_NOTA"))) {
            exibirLog(documento + " já está integrado com Ravex", Cor::Destaque);
            qItensNotasFiscais_ = sql::Q_ItensNotasFiscais(s_.session, nota, romaneio(), estado_.vCodigoEmpresa);
            exibirLog("Verificando Itens Pendentes de Nota Fiscal Integrada", Cor::Preto);
            if (!enviarItensPendentesNota(api)) return;
            continue;
        }
        if (semId(qNotasFiscais_.at(i, "NUMEROPEDIDO"))) {
            exibirLog(documento + kSemEntrega, Cor::Vermelho);
            estado_.vErro = true;
            continue;
        }
        exibirLog(documento, Cor::Preto);
        if (!enviarNotasFiscais(api, kEnviarNotas)) return;
        // The list was read again; go on after the invoice just sent.
        i = qNotasFiscais_.recNo();
    }
    exibirLog("Notas Fiscal Concluída", Cor::Verde);
}

bool ClienteRavex::enviarItensPendentesNota(std::int64_t api) {
    for (std::size_t k = 0; k < qItensNotasFiscais_.size(); ++k) {
        qItensNotasFiscais_.moveTo(k);
        const std::string item = ravex::texto(qItensNotasFiscais_, k, "ID_ITEM_NOTA");
        if (!semId(qItensNotasFiscais_.at(k, "ID_INTEGRACAO_MONITORAMENTO"))) {
            exibirLog("Item Nota Fiscal: " + item + " já está integrado com Ravex", Cor::Destaque);
            continue;
        }
        estado_.vSequencialItemNota = sql::chaveDe(qItensNotasFiscais_.at(k, "ID_ITEM_NOTA"));
        exibirLog("Item Nota Fiscal: " + item, Cor::Preto);
        if (!enviarItensNotasFiscais(api, kEnviarItensNotas)) return false;
    }
    return true;
}

// ---- operations -------------------------------------------------------------

bool ClienteRavex::localizarViagemFaturadaIdentificador(std::int64_t AIdAPI, const std::string& ARecurso) {
    Operacao op;
    op.rotulo = ARecurso;
    op.recurso = ARecurso;
    op.mensagemInicio = "Localizando Viagem Faturada";
    op.metodo = Metodo::Get;
    op.chaveAnexada = ravex::texto(qViagemFaturada_, 0, "IDENTIFICADOR");
    op.abortaConfiguracao = false;
    // Only the service's answer says "not found": a failed lookup must not
    // send the trip a second time.
    op.exige2xx = true;
    op.aceita404 = true;
    op.sucesso = ravex::sucesso;
    op.mensagemSucesso = "Viagem Faturada encontrada";
    op.logSucesso = RegistroLog{"Localiza Viagem Faturada", 2, chaveRomaneio(), {}, true, {}};
    // Not known at Ravex: the trip is sent (the lookup keeps no id).
    op.aoRecusar = [this](const Resposta&) { exibirLog("Viagem Faturada não encontrada", Cor::Destaque); };
    op.resultadoNaRecusa = true;
    op.identificadorPendente = "Localiza Viagem Faturada Pendente";
    op.textoFalha = "Atenção! Falha no Localiza Viagem Faturada - ";
    op.complementoFalha = textos::kVerifiqueConsole;
    op.envioNaFalha = [](const Resposta& r) { return r.endereco; };
    op.abortaErro = false;
    return executarOperacao(AIdAPI, op).ok;
}

bool ClienteRavex::enviarViagemFaturada(std::int64_t AIdAPI, const std::string& ARecurso) {
    Operacao op;
    op.rotulo = ARecurso;
    op.recurso = ARecurso;
    op.mensagemInicio = "Enviando Viagem Faturada";
    op.metodo = Metodo::Post;
    op.corpo = ravex::corpoViagemFaturada(qViagemFaturada_, 0, db::DataHoraServidor(s_.session));
    op.abortaConfiguracao = false;
    op.sucesso = ravex::sucessoComId;
    op.gravarRetorno = [this](const Resposta& r) { sql::gravarViagemMonitoramento(s_.session, romaneio(), idDe(r)); };
    op.mensagemSucesso = "Viagem Faturada enviada com sucesso";
    op.logSucesso = RegistroLog{"Confirmação de Envio de Viagem Faturada Concluído", 0, "", {}, false, {}};
    op.recusaMarcaErro = true;
    op.resultadoNaRecusa = true;
    op.identificadorPendente = "Envio de Viagem Faturada Pendente";
    op.textoFalha = "Atenção! Falha no Envio de Viagem Faturada - ";
    op.complementoFalha = textos::kVeriqueConsole;
    op.abortaErro = false;
    return executarOperacao(AIdAPI, op).ok;
}

bool ClienteRavex::cancelarViagemFaturada(std::int64_t AIdAPI, const std::string& ARecurso) {
    exibirLog("Cancelando Viagem Faturada", Cor::Preto);
    abrirViagemFaturada();
    const std::string viagem = ravex::texto(qViagemFaturada_, 0, "ID_MONITORAMENTO");
    // There is no trip at Ravex to cancel: nothing is asked of it.
    if (semId(db::Value(viagem))) {
        exibirLog(kViagemNaoIntegrada, Cor::Vermelho);
        estado_.vErro = true;
        return false;
    }
    Operacao op;
    op.rotulo = kEnviarViagem;
    op.recurso = ARecurso;
    op.metodo = Metodo::Put;
    op.marcadores = {{":id_viagem_monitoramento", viagem}};
    op.corpo = ravex::kCorpoCancelamento;
    op.sucesso = ravex::sucesso;
    // Every id goes at once, so a later Envia sends the whole trip again.
    op.gravarRetorno = [this](const Resposta&) {
        db::Transaction t(s_.session);
        sql::gravarViagemMonitoramento(s_.session, romaneio(), db::Value());
        reabrirMonitoramentoRavex();
        for (std::size_t i = 0; i < qEntregas_.size(); ++i)
            sql::gravarEntregaMonitoramento(s_.session, qEntregas_.at(i, "SEQUENCIAL_PEDIDO"), db::Value());
        for (std::size_t i = 0; i < qNotasFiscais_.size(); ++i) {
            const db::Value& nota = qNotasFiscais_.at(i, "ID_NOTA_FISCAL");
            sql::gravarNotaMonitoramento(s_.session, nota, db::Value());
            sql::limparItensNotaMonitoramento(s_.session, nota);
        }
        t.commit();
    };
    op.mensagemSucesso = "Viagem Faturada cancelada com sucesso";
    op.logSucesso = RegistroLog{"Cancelamento Viagem Faturada Concluído", 0, "", {}, false, {}};
    // A refused cancellation fails the action: the trip stays at Ravex.
    op.recusaMarcaErro = true;
    op.identificadorPendente = "Envio de Viagem Faturada Pendente";
    op.textoFalha = "Atenção! Falha no Cancelamento da Viagem Faturada - ";
    op.complementoFalha = textos::kVeriqueConsole;
    op.abortaErro = false;
    return executarOperacao(AIdAPI, op).ok;
}

bool ClienteRavex::localizarEntrega(std::int64_t AIdAPI, const std::string& ARecurso) {
    const std::size_t i = qEntregas_.recNo();
    Operacao op;
    op.rotulo = ARecurso;
    op.recurso = ARecurso;
    op.metodo = Metodo::Get;
    op.marcadores = {{":id_viagem_monitoramento", ravex::texto(qViagemFaturada_, 0, "ID_MONITORAMENTO")},
                     {":id_integracao_ravex_pedido", ravex::texto(qEntregas_, i, "PONTOREFERENCIAID")}};
    op.abortaConfiguracao = false;
    op.exige2xx = true;
    op.aceita404 = true;
    op.sucesso = ravex::sucesso;
    op.mensagemSucesso = "Entrega encontrada";
    op.logSucesso = RegistroLog{"Localiza Entrega", 2, chaveRomaneio(), {}, true, {}};
    op.aoRecusar = [this](const Resposta&) { exibirLog("Entrega não encontrada", Cor::Destaque); };
    op.resultadoNaRecusa = true;
    // Errors end the action, which logs them.
    op.identificadorPendente = "Localiza Entrega Pendente";
    op.envioNaFalha = [](const Resposta& r) { return r.endereco; };
    return executarOperacao(AIdAPI, op).ok;
}

bool ClienteRavex::enviarEntrega(std::int64_t AIdAPI, const std::string& ARecurso) {
    const std::size_t i = qEntregas_.recNo();
    const db::Value pedido = qEntregas_.at(i, "SEQUENCIAL_PEDIDO");
    Operacao op;
    op.rotulo = ARecurso;
    op.recurso = ARecurso;
    op.metodo = Metodo::Post;
    op.marcadores = {{":id_viagem_monitoramento", ravex::texto(qViagemFaturada_, 0, "ID_MONITORAMENTO")}};
    op.corpo = ravex::corpoEntrega(qEntregas_, i);
    op.abortaConfiguracao = false;
    op.sucesso = ravex::sucessoComId;
    op.gravarRetorno = [this, pedido](const Resposta& r) {
        sql::gravarEntregaMonitoramento(s_.session, pedido, idDe(r));
    };
    op.mensagemSucesso = "Entrega enviada com sucesso";
    op.logSucesso = RegistroLog{"Confirmação de Envio de Entrega Concluído", 0,
                                std::to_string(estado_.vSequencialPedido), {}, false, {}};
    op.recusaMarcaErro = true;
    op.resultadoNaRecusa = true;
    op.identificadorPendente = "Envio de Entrega Pendente";
    op.textoFalha = "Atenção! Falha no Envio de Entrega - ";
    op.complementoFalha = textos::kVeriqueConsole;
    op.abortaErro = false;
    return executarOperacao(AIdAPI, op).ok;
}

// The invoice goes under its own order's delivery. A refusal stops the
// whole action (the invoice stays pending for the next run); errors end it
// too, and the action logs them.
bool ClienteRavex::enviarNotasFiscais(std::int64_t AIdAPI, const std::string& ARecurso) {
    const std::size_t i = qNotasFiscais_.recNo();
    const db::Value nota = qNotasFiscais_.at(i, "ID_NOTA_FISCAL");
    Operacao op;
    op.rotulo = ARecurso;
    op.recurso = ARecurso;
    op.metodo = Metodo::Post;
    op.marcadores = {{":id_viagem_monitoramento", ravex::texto(qNotasFiscais_, i, "ID_VIAGEM_MONITORAMENTO")},
                     {":id_entrega_monitoramento", ravex::texto(qNotasFiscais_, i, "NUMEROPEDIDO")}};
    op.corpo = ravex::corpoNotaFiscal(qNotasFiscais_, i);
    op.sucesso = ravex::sucessoComId;
    op.recusaEhErro = true;
    op.gravarRetorno = [this, nota](const Resposta& r) { sql::gravarNotaMonitoramento(s_.session, nota, idDe(r)); };
    op.mensagemSucesso = "Nota Fiscal enviada com sucesso";
    op.logSucesso = RegistroLog{"Confirmação de Envio de Nota Fiscal Concluído", 0,
                                std::to_string(estado_.vSequencialNota), {}, false, {}};
    op.identificadorPendente = "Envio de Nota Fiscal Pendente";
    if (!executarOperacao(AIdAPI, op).ok) return false;

    reabrirMonitoramentoRavex();
    qNotasFiscais_.locate("ID_NOTA_FISCAL", nota);
    qItensNotasFiscais_ = sql::Q_ItensNotasFiscais(s_.session, nota, romaneio(), estado_.vCodigoEmpresa);
    exibirLog("Enviando Itens da Nota Fiscal", Cor::Preto);
    enviarItensPendentesNota(AIdAPI);
    return true;
}

// A refused item is reported and stays pending (the next Envia sends it);
// the other items go on, and the action counts as failed.
bool ClienteRavex::enviarItensNotasFiscais(std::int64_t AIdAPI, const std::string& ARecurso) {
    const std::size_t k = qItensNotasFiscais_.recNo();
    const std::size_t n = qNotasFiscais_.recNo();
    const db::Value item = qItensNotasFiscais_.at(k, "ID_ITEM_NOTA");
    Operacao op;
    op.rotulo = ARecurso;
    op.recurso = ARecurso;
    op.metodo = Metodo::Post;
    op.marcadores = {{":id_viagem_monitoramento", ravex::texto(qNotasFiscais_, n, "ID_VIAGEM_MONITORAMENTO")},
                     {":id_entrega_monitoramento", ravex::texto(qNotasFiscais_, n, "NUMEROPEDIDO")},
                     {":id_integracao_monitoramento_nota", ravex::texto(qNotasFiscais_, n, "ID_MONITORAMENTO_NOTA")}};
    op.corpo = ravex::corpoItemNotaFiscal(qItensNotasFiscais_, k);
    op.sucesso = ravex::sucessoComId;
    op.gravarRetorno = [this, item](const Resposta& r) {
        sql::gravarItemNotaMonitoramento(s_.session, item, idDe(r));
    };
    op.mensagemSucesso = "Itens da Nota Fiscal enviado com sucesso...";
    op.logSucesso = RegistroLog{"Envio Itens da Nota Fiscal Concluído", 0, item.asString(), {}, false, {}};
    op.recusaMarcaErro = true;
    op.resultadoNaRecusa = true;
    op.identificadorPendente = "Envio Itens da Nota Fiscal Pendente";
    return executarOperacao(AIdAPI, op).ok;
}

} // namespace monitoring
