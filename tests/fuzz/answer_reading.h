#pragma once
// What the targets of the trip-monitoring answers share: each answer read
// as the window's request routine reads it before anything is written (the
// transport error, the JSON check, the provider's field lookups), and every
// text the window would show or log about it (the red line of a failure,
// the exchange-log row) checked for the provider's secrets as they are
// (monitoring_answer checks the masking's copy also read back as JSON).
// The window's flows with their database run over the same inputs in the
// normal suite (<target>_flow.cpp).
#include <string>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "monitoring/json_fields.h"
#include "monitoring/linha_log.h"
#include "monitoring/requisicao.h"
#include "net/http_client.h"

namespace fuzz {

class AnswerReader {
public:
    // The provider's secrets, and the same worked out for the masking
    // (kept by the target, so each run does not work them out again).
    AnswerReader(std::vector<std::string> secrets, monitoring::Segredos hidden)
        : secrets_(std::move(secrets)), hidden_(std::move(hidden)) {}

    // A secret an answer gave (a token): hidden from then on, as the
    // window hides it.
    void learn(const std::string& secret) {
        if (secret.empty()) return;
        secrets_.push_back(secret);
        hidden_.adicionar(secret);
    }

    // One answer: the values of `keys` as the operations look them up
    // (empty where the answer is no JSON object), then what the window
    // shows and logs of it. An exchange that is no readable 2xx answer
    // shows `failure` and the masked answer in red, and its row is never
    // a concluded integration.
    std::vector<std::string> read(const net::HttpResponse& answer, const std::vector<std::string>& keys,
                                  const std::string& identifier, const std::string& failure) {
        const bool readable = answer.error.empty() && monitoring::ehObjetoJson(answer.body);
        std::vector<std::string> values;
        values.reserve(keys.size());
        for (const auto& key : keys)
            values.push_back(readable ? monitoring::getCamposJsonString(answer.body, key) : std::string());

        const bool ok = readable && answer.success();
        const std::string text = ok ? answer.body : monitoring::textoDaResposta(answer);
        const int status = ok ? answer.status : monitoring::statusDeFalha(answer.status);
        const monitoring::sql::LinhaLog row = monitoring::linhaDoLog(0, identifier, text, "{}", "500", status, hidden_);
        if (!ok) {
            require(row.resolveIntegracao == 1);
            requireHidden(monitoring::mascararSegredos(failure + monitoring::mascararSegredos(text), hidden_));
        }
        for (const std::string* t : {&row.identificador, &row.chave, &row.jsonEnvio, &row.jsonRetorno})
            requireHidden(*t);
        return values;
    }

private:
    void requireHidden(const std::string& text) const {
        for (const auto& s : secrets_) require(text.find(s) == std::string::npos);
    }

    std::vector<std::string> secrets_;
    monitoring::Segredos hidden_;
};

} // namespace fuzz
