#include "monitoring/linha_log.h"

#include "monitoring/texts.h"

namespace monitoring {

sql::LinhaLog linhaDoLog(int tipo, const std::string& prefixo, const std::string& retorno, const std::string& envio,
                         const std::string& chave, int statusCode, const Segredos& segredos) {
    static const char* const kPalavras[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH"};
    const std::string palavra = tipo >= 0 && tipo <= 4 ? kPalavras[tipo] : "";
    const std::string identificador = prefixo.empty() ? palavra : prefixo + " " + palavra;

    sql::LinhaLog linha;
    linha.resolveIntegracao = 1;
    if (statusCode >= 200 && statusCode <= 299) {
        linha.situacao = textos::kConcluida;
        linha.resolveIntegracao = 0;
    } else if (statusCode >= 300 && statusCode <= 414) {
        linha.situacao = textos::kPendenteCliente;
    } else if (statusCode >= 500 && statusCode <= 511) {
        linha.situacao = textos::kPendenteServidor;
    } else if (statusCode == 999) {
        linha.situacao = textos::kPendenteFalha;
    } else {
        linha.situacao = textos::kErroDesconhecido;
    }
    // Logged copies never carry a password or a token, also when a service
    // echoes one back.
    linha.identificador = mascararSegredos(identificador, segredos);
    linha.chave = mascararSegredos(chave, segredos);
    linha.jsonEnvio = mascararSegredos(envio, segredos);
    linha.jsonRetorno = mascararSegredos(retorno, segredos);
    return linha;
}

} // namespace monitoring
