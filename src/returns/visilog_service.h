#pragma once
// The Visilog route web service (buscarRotasVisilog): the routes of a period
// fetched with the document-style SOAP operation getRotasPer. The account is
// authenticated by SeacAut, a JSON text that carries the service user's
// password because the service's protocol asks for it there; the password is
// masked in every error this module raises.
#include <string>

#include "net/http_client.h"
#include "settings/company_settings.h"

namespace returns {

inline constexpr const char* kVisilogServicePath = "/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx";
inline constexpr const char* kVisilogOperation = "getRotasPer";

// [{"AUT_CONTA":n,"AUT_LOCAL":"001","AUT_SENHA":"…","AUT_USUARIO":"…"}]
// without blanks; a location code of fewer than three digits gets leading
// zeros. Raises when the account number or location code is not set.
std::string seacAut(const settings::VisilogService& service);

// The service's address: the configured host (http:// when it names no
// scheme) followed by the service's path.
std::string visilogEndpoint(const settings::VisilogService& service);

struct VisilogFetch {
    // The console's period fields as displayed ("dd/mm/yyyy").
    std::string dateI;
    std::string dateF;
    long readTimeoutMs = net::kDefaultTimeoutMs;
};

// getRotasPer with SeacAut, empty Lote, status and codRota and the period;
// the answer's text. Missing settings, a SOAP fault and a transport failure
// are raised with their text (password masked).
std::string buscarRotasVisilog(net::HttpClient& http, const settings::VisilogService& service,
                               const VisilogFetch& fetch);

} // namespace returns
