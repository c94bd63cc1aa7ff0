#pragma once
// The Trafegus trip document (InserirViagem body), built from the trip
// queries' rows; pure, so the exact text can be checked against a fixture.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/dataset.h"
#include "database/value.h"

namespace monitoring::trafegus {

// A CT-e with the electronic invoices it covers.
struct Conhecimento {
    std::string numero, valor; // NUMERO_DOCUMENTO, VALOR_PRESTACAO_SERVICO_TOTAL
    db::DataSet notas;         // VNFI_NUMERO, VNFI_PEDIDO, VNFI_VALOR
};

struct DadosViagem {
    db::DataSet viagem;    // Q_InserirViagemTrafegus
    db::DataSet veiculo;   // Q_VeiculoTrafegus
    db::DataSet motorista; // Q_MotoristaTrafegus
    db::DataSet origem;    // Q_OrigemEmpresaTrafegus
    db::DataSet locais;    // Q_LocalEntregaTrafegus
    db::DataSet destino;   // Q_ClienteUltimaEntregaTrafegus
    std::string coordenadas;
    // The CT-es of one place's customer (Q_ConhecimentosTrafegus with the
    // notes of each); of the destination (Q_ConhecimentoUltimaEntregaTrafegus).
    std::function<std::vector<Conhecimento>(std::int64_t cliente)> conhecimentosDoCliente;
    std::vector<Conhecimento> conhecimentosDestino;
    db::DateTime agora;
    int deslocamentoUtcMinutos = 0; // local time's offset from UTC
};

// ISO 8601 local time with milliseconds and UTC offset: 2026-12-15T10:10:00.000-03:00.
std::string dataHoraIso(const db::DateTime& t, int deslocamentoUtcMinutos);
// The offset of the machine's time zone at that local moment.
int deslocamentoUtcLocal(const db::DateTime& t);

std::string documentoViagem(const DadosViagem& d);

} // namespace monitoring::trafegus
