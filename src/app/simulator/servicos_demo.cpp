#include "servicos_demo.h"

#include <httplib.h>
#include <pugixml.hpp>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "database/query.h"
#include "database/session.h"

namespace simulador {
namespace {

// Together with kMaximoRotas this limits one answer to 18 orders.
constexpr std::size_t kPedidosPorRota = 3;
constexpr std::size_t kMaximoRotas = 6;

// COALESCE keeps orders whose SITUACAO is null: NULL NOT IN (...) is not true and would drop them.
// The fixed order makes the grouping into routes repeatable.
constexpr const char* kPedidosEnviados =
    "SELECT P.SEQUENCIAL_PEDIDO FROM NORVA_VEN.PEDIDO P "
    "JOIN NORVA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
    "JOIN NORVA_VEN.PEDIDO_INTEGRACAO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
    "WHERE PA.LAYOUT_EXPORTACAO_DADOS = 2 AND I.SITUACAO_INTEGRACAO = 'E' AND P.SEQUENCIAL_ROMANEIO IS NULL "
    "AND COALESCE(P.SITUACAO, ' ') NOT IN ('C', 'R') ORDER BY P.SEQUENCIAL_PEDIDO";
constexpr const char* kPlacasAtivas =
    "SELECT NUMERO_PLACA FROM NORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' AND NUMERO_PLACA IS NOT NULL "
    "ORDER BY CODIGO_EQUIPAMENTO";

// Characters other than digits are skipped, so a CNPJ gives the same sum with or without
// punctuation.
int somaDigitos(const std::string& text) {
    int soma = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') soma += c - '0';
    return soma;
}

// Puts a backslash before quotes and backslashes, so that a plate holding one does not end its
// JSON string early.
std::string escapeJson(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The JSON travels as the text of getRotasPerResult, and pugixml escapes characters such as & and
// < in it. ns is the namespace the request used, sent back on the response element.
std::string envelope(const std::string& ns, const std::string& resultado) {
    pugi::xml_document doc;
    auto env = doc.append_child("soap:Envelope");
    env.append_attribute("xmlns:soap") = "http://schemas.xmlsoap.org/soap/envelope/";
    auto r = env.append_child("soap:Body").append_child("getRotasPerResponse");
    r.append_attribute("xmlns") = ns.c_str();
    r.append_child("getRotasPerResult").text() = resultado.c_str();
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + out.str();
}

} // namespace

// The last digit of the CNPJ's digit sum picks the answer, so a given CNPJ always gets the same
// one: a sum of 31 gives 1 and the 259 rejection, 30 gives 0 and cSit 0, 27 gives 7 and cSit 1. An
// empty CNPJ sums to 0 and takes the cSit 0 path.
std::string respostaCadastro(const std::string& cnpj, const std::string& uf) {
    const int tipo = somaDigitos(cnpj) % 10;
    const std::string cabecalho = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\">\n<infCons>\n"
                                  "<verAplic>SIMULADOR</verAplic>\n";
    if (tipo == 1)
        return cabecalho + "<cStat>259</cStat>\n<xMotivo>Rejeicao: CNPJ da consulta nao cadastrado como contribuinte "
                           "na UF</xMotivo>\n<UF>" +
               uf + "</UF>\n<CNPJ>" + cnpj + "</CNPJ>\n</infCons>\n</retConsCad>\n";
    const std::string situacao = tipo == 0 ? "0" : "1";
    return cabecalho + "<cStat>111</cStat>\n<xMotivo>Consulta cadastro com uma ocorrencia</xMotivo>\n<UF>" + uf +
           "</UF>\n<CNPJ>" + cnpj + "</CNPJ>\n<infCad>\n<IE>" + cnpj.substr(0, 9) + "</IE>\n<CNPJ>" + cnpj +
           "</CNPJ>\n<UF>" + uf + "</UF>\n<cSit>" + situacao +
           "</cSit>\n<xNome>CONTRIBUINTE " + cnpj + "</xNome>\n</infCad>\n</infCons>\n</retConsCad>\n";
}

std::string respostaVisilog(const std::optional<db::SessionOptions>& banco) {
    if (!banco) return "[]";
    // Each call opens its own session, so concurrent requests share none and each answer reflects
    // the current orders.
    auto s = db::Session::open(*banco);
    const db::DataSet pedidos = db::selectAll(*s, kPedidosEnviados);
    const db::DataSet placas = db::selectAll(*s, kPlacasAtivas);
    // Besides having no vehicle to assign, an empty list would make the modulo below divide by
    // zero.
    if (placas.empty()) return "[]";
    std::string out = "[";
    std::size_t rotas = 0;
    // Cuts the orders into consecutive groups: 7 orders become routes 700, 701 and 702 with 3, 3
    // and 1 stops. With no orders the loop is skipped and the result is "[]".
    for (std::size_t i = 0; i < pedidos.size(); i += kPedidosPorRota) {
        if (rotas == kMaximoRotas) break;
        // Numbering restarts at 700 on each call, so the same codes come back with whatever orders
        // are then pending.
        const std::string codRota = std::to_string(700 + rotas);
        std::string paradas;
        // The second bound closes the route and the first covers a short last group. PED_ROTA_SEQ
        // counts from 1 within the route.
        for (std::size_t k = i; k < pedidos.size() && k < i + kPedidosPorRota; ++k)
            paradas += (paradas.empty() ? "" : ",") + std::string("{\"PED_DOC\":") + pedidos.at(k, 0).asString() +
                       ",\"PED_ROTA_SEQ\":" + std::to_string(k - i + 1) + ",\"PED_ROTA\":" + codRota + "}";
        // Plates are reused in turn: with 2 plates, route 702 has index 2 and takes plate 0 again.
        // The code is text here but a bare number in PED_ROTA.
        out += (rotas ? "," : "") + std::string("{\"ROT_PLACA\":\"") +
               escapeJson(placas.at(rotas % placas.size(), 0).asString()) + "\",\"ROT_CODROTA\":\"" + codRota +
               "\",\"ROT_LISTPED\":[" + paradas + "]}";
        ++rotas;
    }
    return out + "]";
}

// The handlers and threads refer to members of this object, so it must stay in place until both
// threads are joined.
struct ServicosDemo::Impl {
    std::optional<db::SessionOptions> banco;
    httplib::Server cadastro;
    httplib::Server visilog;
    std::thread threadCadastro;
    std::thread threadVisilog;
    int portaCadastro = 0;
    int portaVisilog = 0;

    void rotas() {
        cadastro.Get("/ManagerAPIWeb/nfe/conscad", [](const httplib::Request& req, httplib::Response& res) {
            // The relay asks for its user (basic authentication) and group.
            if (!req.has_header("Authorization") || req.get_param_value("grupo").empty()) {
                // The refusal is plain text rather than XML, so a client has to look at the status
                // before parsing.
                res.status = 401;
                res.set_content("EspdManNFeException|acesso negado;", "text/plain");
                return;
            }
            res.set_content(respostaCadastro(req.get_param_value("CNPJConsCad"), req.get_param_value("UF")),
                            "application/xml");
        });
        // Any path is accepted, because the operation is named inside the body.
        visilog.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            pugi::xml_document doc;
            pugi::xml_node operacao;
            // pugixml does not resolve namespaces, so the prefix must be literally soap. If
            // parsing fails or an element is missing, operacao stays a null node, whose name is
            // "", and the request ends in the fault below.
            if (doc.load_buffer(req.body.data(), req.body.size()))
                operacao = doc.document_element().first_element_by_path("soap:Body").first_child();
            if (std::string(operacao.name()) != "getRotasPer") {
                res.status = 500;
                res.set_content("<faultstring>operação desconhecida</faultstring>", "text/xml");
                return;
            }
            // A database error becomes a 500 carrying its message. The envelope is set only after
            // respostaVisilog has returned, so a failure leaves no partial answer.
            try {
                res.set_content(envelope(operacao.attribute("xmlns").value(), respostaVisilog(banco)),
                                "text/xml; charset=utf-8");
            } catch (const std::exception& e) {
                res.status = 500;
                res.set_content(std::string("<faultstring>") + e.what() + "</faultstring>", "text/xml");
            }
        });
    }

    // Used for both servers. The bind happens on the calling thread, so a busy port returns false
    // before a thread is started, and escolhida receives the real port when 0 was asked for.
    static bool iniciar(httplib::Server& server, int porta, int& escolhida, std::thread& thread) {
        if (porta == 0) escolhida = server.bind_to_any_port("127.0.0.1");
        else if (server.bind_to_port("127.0.0.1", porta)) escolhida = porta;
        else return false;
        if (escolhida <= 0) return false;
        thread = std::thread([&server] { server.listen_after_bind(); });
        // Waits about five seconds at least before giving up, in 5000 steps of 1 ms; a listener
        // that fails is noticed only when the steps run out.
        for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server.is_running();
    }
};

ServicosDemo::ServicosDemo(std::optional<db::SessionOptions> banco) : impl_(std::make_unique<Impl>()) {
    // Set before a server can start and not changed afterwards, so the handler reads it without a
    // lock.
    impl_->banco = std::move(banco);
    impl_->rotas();
}

ServicosDemo::~ServicosDemo() { parar(); }

bool ServicosDemo::iniciar(int portaCadastro, int portaVisilog) {
    // If the first server fails the second is not tried. If only the second fails, the first keeps
    // running until parar or the destructor.
    return Impl::iniciar(impl_->cadastro, portaCadastro, impl_->portaCadastro, impl_->threadCadastro) &&
           Impl::iniciar(impl_->visilog, portaVisilog, impl_->portaVisilog, impl_->threadVisilog);
}

// Both servers are told to stop before either thread is joined, and joinable skips a server that
// was never started.
void ServicosDemo::parar() {
    impl_->cadastro.stop();
    impl_->visilog.stop();
    if (impl_->threadCadastro.joinable()) impl_->threadCadastro.join();
    if (impl_->threadVisilog.joinable()) impl_->threadVisilog.join();
}

// Gives the real port after iniciar was called with 0; the same holds for portaVisilog.
int ServicosDemo::portaCadastro() const { return impl_->portaCadastro; }
int ServicosDemo::portaVisilog() const { return impl_->portaVisilog; }

} // namespace simulador
