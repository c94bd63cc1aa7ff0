/*
 * Translates an Envio into the Operacao that Monitoramento runs, then logs the success. The id in
 * the answer's "data" is used twice: gravar stores it during the operation, and the log row's
 * identifier and key are computed from it afterwards.
 */
#include "monitoring/ravex_envio.h"

#include "monitoring/monitoramento.h"
#include "monitoring/ravex_json.h"

namespace monitoring::ravex {

bool enviar(Monitoramento& m, std::int64_t api, const Envio& e) {
    Operacao op;
    op.rotulo = e.rotulo;
    op.recurso = e.recurso;
    op.mensagemInicio = e.mensagemInicio;
    op.metodo = Metodo::Post;
    op.marcadores = e.marcadores;
    op.corpo = e.corpo;
    op.sucesso = sucessoComId;
    op.recusaEhErro = true;
    // Captures e by reference, so op must not be used after this call returns.
    op.gravarRetorno = [&e](const Resposta& r) {
        if (e.gravar) e.gravar(r.campo("data"));
    };
    op.mensagemSucesso = e.mensagemSucesso;
    op.identificadorPendente = e.identificadorPendente;
    op.textoFalha = e.textoFalha;
    op.complementoFalha = e.complementoFalha;
    op.abortaErro = e.aborta;

    const Resultado r = m.executarOperacao(api, op);
    // Any other outcome returns before the success row is written.
    if (r.desfecho != Desfecho::Sucesso) return false;
    const std::string id = r.resposta.campo("data");
    m.GravarLogIntegracao(e.recurso, 0, e.identificador ? e.identificador(id) : std::string(), r.resposta.texto,
                          r.resposta.corpo, e.chave ? e.chave(id) : std::string(), r.resposta.status, api);
    return true;
}

} // namespace monitoring::ravex
