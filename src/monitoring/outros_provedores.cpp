// Trip flows of Ravex. Until their operations are built the
// window says so plainly instead of doing nothing.
#include "monitoring/monitoramento.h"

namespace monitoring {
namespace {

constexpr const char* kIndisponivel = "Operação ainda não disponível nesta versão para o sistema de monitoramento ";

} // namespace

void Monitoramento::enviaRavex(std::int64_t) {
    exibirLog(std::string(kIndisponivel) + "Ravex", Cor::Vermelho);
    estado.vErro = true;
}
// Resolve does nothing for Ravex: its progress is carried by the ids.
void Monitoramento::resolveRavex(std::int64_t) {}
void Monitoramento::cancelaRavex(std::int64_t api) { enviaRavex(api); }

} // namespace monitoring
