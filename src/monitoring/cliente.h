#pragma once
// A provider's client: what it adds to every call (its header and its
// credentials), how it authenticates, and its manifest-mode flows. The
// clients build their operations and send them through the window's one
// request routine; they reach the window's log, state and exchange log
// through the protected members below.
#include <cstdint>
#include <string>

#include "database/dataset.h"
#include "monitoring/requisicao.h"
#include "monitoring/servicos.h"
#include "monitoring/state.h"
#include "settings/company_settings.h"

namespace net {
struct HttpRequest;
}

namespace monitoring {

class Monitoramento;
namespace sql {
struct RecursoIntegracao;
}

class ClienteProvedor {
public:
    explicit ClienteProvedor(Monitoramento& janela);
    virtual ~ClienteProvedor() = default;
    ClienteProvedor(const ClienteProvedor&) = delete;
    ClienteProvedor& operator=(const ClienteProvedor&) = delete;

    // The provider's header and credentials, put on every call the routine
    // sends except the login that obtains them.
    virtual void identificar(net::HttpRequest& req) const = 0;
    // Authentication once the "Authenticate" resource `r` was checked:
    // true when the client is ready to call the provider.
    virtual bool autenticar(std::int64_t api, const std::string& recurso, const sql::RecursoIntegracao& r) = 0;

    // The flows of Envia, Resolve and Cancela after validation and
    // authentication; a provider without them does nothing.
    virtual void envia(std::int64_t) {}
    virtual void resolve(std::int64_t) {}
    virtual void cancela(std::int64_t) {}

protected:
    Monitoramento& janela_;
    const Servicos& s_;
    EstadoMonitoramento& estado_;
    const settings::CompanySettings& parametros_;
    // Q_Romaneio as last opened, and S of the last validation.
    const db::DataSet& qRomaneio_;
    const int& statusRomaneio_;

    void exibirLog(const std::string& texto, Cor cor);
    Resultado executarOperacao(std::int64_t api, const Operacao& op);
    // Step 10 of the routine for an answer the operation found unusable
    // after the exchange went well.
    Resultado falhar(const Operacao& op, Resposta resposta, const std::string& erro, std::int64_t api);
    void GravarLogIntegracao(const std::string& nomeRecurso, int tipo, const std::string& prefixo,
                             const std::string& retorno, const std::string& envio, const std::string& chave,
                             int statusCode, std::int64_t idApi);
    bool ValidaParametrizacao(std::int64_t api, const std::string& integracao);
    bool Autenticacao(std::int64_t api, const std::string& recurso);
    void conhecerSegredo(const std::string& segredo);
    void abrirRomaneio();
    std::string chaveRomaneio() const;
    std::int64_t romaneio() const;
    // Whether the route fetch's window may move with the next row written.
    void marcarFimDaBusca(bool fim);
};

// HTTP basic authentication on every call, no request made to obtain it:
// Trafegus, and any layout other than PathFind and Ravex.
class ClienteBasico : public ClienteProvedor {
public:
    using ClienteProvedor::ClienteProvedor;
    void identificar(net::HttpRequest& req) const override;
    bool autenticar(std::int64_t api, const std::string& recurso, const sql::RecursoIntegracao& r) override;

private:
    std::string usuario_, senha_;
};

} // namespace monitoring
