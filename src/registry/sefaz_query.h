#pragma once
// The taxpayer registry query through the company's Manager eDoc relay, with
// a one-day cache of answers in the database.
#include <cstdint>
#include <functional>
#include <string>

#include "database/session.h"
#include "net/http_client.h"
#include "registry/cadastro.h"
#include "registry/registry_store.h"

namespace registry {

// Relay address from the settings: the host as given when it already starts
// with "http", otherwise with "http://" in front; then ":" and the port.
std::string enderecoBase(const std::string& host, const std::string& porta);

// Result codes of ConsultaCNPJ.
inline constexpr int kCadastroAtivo = 0;
inline constexpr int kCadastroInativo = 1;
inline constexpr int kSemResposta = -1;

class TF_SEFAZ {
public:
    static constexpr long kReadTimeoutMs = 12000;
    // Longest answer kept in the cache (the column holds 4000).
    static constexpr std::size_t kMaxCachedAnswer = 4000;

    TF_SEFAZ(db::Session& session, net::HttpClient& http);

    // Asks the registry (or the cache) about a tax number in a state:
    // 0 active, 1 not active, -1 no usable answer (MotivoRetorno says why).
    // Never throws. The company code is not used: the relay settings are
    // those of the session's company.
    int ConsultaCNPJ(const std::string& cnpj, const std::string& uf, std::int64_t codigoEmpresa);

    TXMLCadastro XMLCadastro;
    TTipoDocumentoConsulta TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    std::string Documento;

    // Waiting for the relay's data; tests shorten it.
    long readTimeoutMs = kReadTimeoutMs;
    // Lets the calling window repaint between steps.
    std::function<void()> processEvents;

    // Whether the last answer came from the cache (for the batch figures).
    bool lastAnswerCached() const { return lastCached_; }
    // Whether the last query never reached the relay (refused, timed out,
    // an error status, its settings unreadable): then -1 says nothing about
    // the taxpayer and MotivoRetorno says why.
    bool relayNaoAlcancado() const { return naoAlcancado_; }

private:
    void ObterXMLCadastro(const std::string& cnpj, const std::string& uf);
    std::string buscarResposta(const RelaySettings& settings, const std::string& cnpj, const std::string& uf);
    void preencherCadastro(const std::string& infCad, bool cepSoDigitos);
    int resultado();
    int resultadoVariasInscricoes();
    void pump();

    db::Session& session_;
    net::HttpClient& http_;
    LeiturasCadastro leituras_;
    // Whether the last answer's infCad had any text (read with its other
    // tags, so the result need not search the answer again).
    bool infCadLido_ = false;
    bool lastCached_ = false;
    bool naoAlcancado_ = false;
};

} // namespace registry
