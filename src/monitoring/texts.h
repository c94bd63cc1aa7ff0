/*
 * Keeps the wording of the monitoring flows in one place as compile-time constants: action names,
 * operator messages and exchange-log results. Being inline, they can be included by several
 * sources without duplicate definitions. Each is a plain char pointer, so comparing two of them
 * with == compares addresses; one side has to be a std::string, as actionButton is, for the text
 * itself to be compared. Some are whole messages and others are fragments, whose leading comma or
 * trailing space is part of the value.
 */
#pragma once
// The monitoring window's own texts, exactly as the operators know them
// (the typos are the texts the operators and the log readers search for).
namespace monitoring::textos {

inline constexpr const char* kCaption = "Integração Monitoramento de Viagens";
inline constexpr const char* kPerguntaCancelamento = "Atenção! Confirma o cancelamento?!";

// Actions (actionButton).
inline constexpr const char* kEnvia = "Envia";
// Differs from the other action names by its whole text, so a comparison has to be exact: "Envia"
// is also the beginning of "Envia Carga" and "Envia Pedido", and a prefix test would confuse the
// three.
inline constexpr const char* kResolve = "Resolve";
inline constexpr const char* kCancela = "Cancela";
inline constexpr const char* kEnviaCarga = "Envia Carga";
inline constexpr const char* kEnviaPedido = "Envia Pedido";
inline constexpr const char* kProcessaRetorno = "Processa Retorno";

inline constexpr const char* kRecursoAutenticacao = "Authenticate";

// Configuration and authentication.
inline constexpr const char* kLoginNaoParametrizado =
    "Atenção, recurso login não parametrizado no Console de Integração";
inline constexpr const char* kAutenticacaoPendente = "Autenticação Pendente";
inline constexpr const char* kRecursoPendente = "Recurso Pendente";
inline constexpr const char* kValidacaoTokenPendente = "Validação Token Pendente";
inline constexpr const char* kAtualizacaoToken = "Atualização Token";
inline constexpr const char* kAtualizacaoTokenFalha = "Atualização Token Falha";
// The trailing space separates the text from whatever is appended to it.
inline constexpr const char* kErroAoExecutar = "Erro ao executar ";
// This and the next constant are two spellings of the same ending; merging them would change the
// text of messages that use one or the other.
inline constexpr const char* kVeriqueConsole = ", verique no console de integração";
inline constexpr const char* kVerifiqueConsole = ", verifique no console de integração";
// Operations named in a busy-database or full-disk message.
inline constexpr const char* kGravarRetorno = "gravar o retorno do serviço";
inline constexpr const char* kGravarLogFalha = "registrar a falha no log de integração";

// Validation.
inline constexpr const char* kApiNaoParametrizada =
    "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos Parâmetros "
    "Comerciais, aba Sistema Monitoramento";
inline constexpr const char* kPgrNaoParametrizado =
    "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
    "Parâmetros Comerciais, aba Sistema Monitoramento";
inline constexpr const char* kViagemNaoLiberada = "Atenção viagem não liberada!";
inline constexpr const char* kViagemAgendada = "Atenção Viagem Agendada, utilize a opção resolve!";
inline constexpr const char* kViagemCanceladaVirgula = "Atenção, Viagem Cancelada";
inline constexpr const char* kViagemNaoEnviada = "Atenção, viagem não enviada, utilize o botão Envia";
inline constexpr const char* kViagemLiberada = "Viagem Liberada";
inline constexpr const char* kViagemCancelada = "Atenção Viagem Cancelada";
inline constexpr const char* kViagemEmLiberacao = "Viagem em Liberação, utilize a opção Resolve";
inline constexpr const char* kViagemEnviada = "Atenção Viagem Enviada!";

// Exchange log.
inline constexpr const char* kConcluida = "Integração Concluida";
// The three pending results share a beginning and differ only in the word in parentheses, so a
// search for the common part finds them all.
inline constexpr const char* kPendenteCliente = "Integração Pendente (Cliente)";
inline constexpr const char* kPendenteServidor = "Integração Pendente (Servidor)";
inline constexpr const char* kPendenteFalha = "Integração Pendente (Falha)";
inline constexpr const char* kErroDesconhecido = "ERRO DESCONHECIDO";

} // namespace monitoring::textos
