#pragma once
// Texts the routed-loads page and its details window show.

namespace routed::msg {

inline constexpr const char* kCarregamentoIniciado =
    "Não é possível selecionar um Romaneio com o carregamento já iniciado!";
inline constexpr const char* kDesfazerPergunta = "Deseja desfazer a rota importada pelo sistema?";
inline constexpr const char* kDesfazerRavex = "Processo desfazer rota Ravex não permitido.";
inline constexpr const char* kDesfazerRecusado =
    "A rota não pode ser desfeita, verifique o motivo no campo inconsistências.";
inline constexpr const char* kDesfazerConcluido = "Processo desfazer rota concluído.";
// The desktop could not open the written file (the file itself is there).
inline constexpr const char* kArquivoNaoAberto = "Não foi possível abrir o arquivo de retorno ";

inline constexpr const char* kCaptionDetalhes = "Pedidos Detalhes";
// The three cross-docking buttons say what they do, and ask first: each
// rewrites the loading order of every manifest listed.
inline constexpr const char* kMarcarTodos = "Marcar todos como cross-docking";
inline constexpr const char* kDesmarcarTodos = "Desmarcar todos (carga na ordem inversa)";
inline constexpr const char* kInverterTodos = "Inverter cross-docking de todos";
inline constexpr const char* kPerguntaCrossDocking =
    "Esta ação reescreve a ordem de carregamento de todos os romaneios listados (exceto os de carregamento já "
    "iniciado). Deseja continuar?";
inline constexpr const char* kRetornoHeader = "Retorno: ";

} // namespace routed::msg
