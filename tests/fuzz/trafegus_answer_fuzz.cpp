// The Trafegus trip service's answers (one per call, cut at lines "@@",
// each with an optional status line of three digits), read as the window
// reads them in one "Envia": the master-data lookups ("codigo") and
// creations (the new record's code), the trip insert ("cod_viagem"), and
// what the window shows and logs of each answer, with neither the password
// nor the Basic value in it. The window's three actions on these answers,
// with the database, run in the normal suite (trafegus_answer_flow.cpp).
#include <array>
#include <string>
#include <vector>

#include "answer_reading.h"
#include "fuzz_http.h"
#include "fuzz_target.h"

namespace {

struct Call {
    const char* key;       // the field the operation takes from the answer
    const char* operation; // the identifier of its log row
    const char* failure;   // the start of its red line
};

// The calls of one "Envia" in the order the window makes them when the
// service knows every record (the lookups, the trip insert, its status
// change), then the creations of one where it knows none.
constexpr std::array<Call, 10> kCalls{{
    {"codigo", "BuscarVeiculo", "Atenção! Falha na Busca de Veículo - "},
    {"codigo", "BuscarMotorista", "Atenção! Falha na Busca de Motorista - "},
    {"codigo", "BuscarAjudante", "Atenção! Falha na Busca do Ajudante - "},
    {"codigo", "BuscarTransportador", "Atenção! Falha na Busca do Transportador - "},
    {"cod_viagem", "InserirViagem", "Atenção! Falha no Envio de Viagem - "},
    {"error", "AtualizarViagem", "Atenção! Falha na efetivação da viagem - "},
    {"codigo_veiculo", "EnviarVeiculo", "Atenção! Falha no Envio de Veículo - "},
    {"codigo_motorista", "EnviarMotorista", "Atenção! Falha no Envio do Motorista - "},
    {"codigo_embarcador", "EnviarAjudante", "Atenção! Falha no Envio do Ajudante - "},
    {"codigo_transportador", "EnviarTransportador", "Atenção! Falha no Envio do Transportador - "},
}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> kSecrets{"tf-secret-55",
                                                   net::basicCredential("tf.user", "tf-secret-55")};
    static const monitoring::Segredos kHidden(kSecrets);
    static fuzz::SequencedHttpClient http;
    http.load(fuzz::asText(data, size));
    fuzz::AnswerReader reader(kSecrets, kHidden);

    // One Envia makes ten calls at most (each of them once); Resolve and
    // Cancela repeat a status change.
    if (http.answers.size() > kCalls.size()) http.answers.resize(kCalls.size());
    std::size_t call = 0;
    for (const net::HttpResponse& answer : http.answers) {
        const Call& c = kCalls[call++];
        reader.read(answer, {c.key}, c.operation, c.failure);
    }
    http.clear();
    return 0;
}
