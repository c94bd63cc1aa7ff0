#pragma once
// The state of the monitoring window TF_IntegracaoMonitoramentoViagens
// without its widgets: the v… fields every flow reads and writes, the error
// flag and the failure record, and the coloured progress log.
#include <cstdint>
#include <string>

namespace monitoring {

// Colours of the progress log: red errors, green successes, black progress,
// the system highlight for notices (already integrated, not found…).
enum class Cor { Preto, Verde, Vermelho, Destaque };

// "preto", "verde", "vermelho", "destaque".
const char* nomeCor(Cor cor);

struct EntradaLog {
    std::string texto;
    Cor cor = Cor::Preto;
};

struct EstadoMonitoramento {
    // Given at form show (the company, the manifest, the calling screen)
    // and by the order send (the order).
    std::int64_t vCodigoEmpresa = 0;
    std::int64_t vSequencialRomaneio = 0;
    std::int64_t vSequencialPedido = 0;
    std::string vForm;

    std::int64_t vIdApi = 0;
    std::string actionButton;
    std::string accessToken;

    bool vErro = false;
    int vStatusCode = 0;
    // Failure record, written to the log by the action that caught the error.
    std::string vRecurso, vIdentificador, vJsonEnvio, vJsonRetorno;

    bool vViagemFaturada = false;
    bool vExisteTransportadora = false;
    std::int64_t vCodigoCliente = 0, vSequencialTipoCliente = 0, vSequencialProduto = 0, vSequencialItemPedido = 0,
                 vSequencialNota = 0, vSequencialItemNota = 0;
    std::string vIdRota;
};

// Load-manifest panel (pnlRomaneio).
struct CabecalhoRomaneio {
    bool carregado = false;
    std::string romaneio;
    std::string codigoTransportador, nomeTransportador;
    std::string placa;
};

} // namespace monitoring
