#pragma once
// A database another process keeps locked: statements wait up to the
// session's busy time-out (SessionOptions::busyTimeoutMs) and then fail as
// ErrorCode::Busy. The user is told in plain words what could not be done.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "database/error.h"
#include "errors/abort.h"

namespace db {

// "Banco de dados ocupado por outro processo ao <operação>; tente novamente."
inline std::string mensagemBancoOcupado(std::string_view operacao) {
    return "Banco de dados ocupado por outro processo ao " + std::string(operacao) + "; tente novamente.";
}

// The same without the operation, for an error the engine raises wherever
// it happens; the engine's own text follows in brackets.
inline std::string mensagemBancoOcupadoTexto(const std::string& textoDoBanco) {
    return "Banco de dados ocupado por outro processo; tente novamente. (" + textoDoBanco + ")";
}

// "Disco cheio ao <operação>; libere espaço em disco e tente novamente. (<texto do banco>)"
inline std::string mensagemDiscoCheioAo(std::string_view operacao, const std::string& textoDoBanco) {
    return "Disco cheio ao " + std::string(operacao) + "; libere espaço em disco e tente novamente. (" +
           textoDoBanco + ")";
}

// What a user is told of a busy database or a full disk met while doing
// `operacao`; nothing for any other error.
inline std::optional<std::string> mensagemAo(std::string_view operacao, const Error& e) {
    if (e.code() == ErrorCode::Busy) return mensagemBancoOcupado(operacao);
    if (e.code() == ErrorCode::DiskFull) return mensagemDiscoCheioAo(operacao, e.engineMessage());
    return std::nullopt;
}

// Runs `passo`; a busy database or a full disk becomes errors::UserError
// with the message naming `operacao` (an infinitive: "gravar os pedidos
// enviados"). Any other error passes unchanged.
template <class F>
decltype(auto) naOperacao(std::string_view operacao, F&& passo) {
    try {
        return std::forward<F>(passo)();
    } catch (const Error& e) {
        if (auto mensagem = mensagemAo(operacao, e)) throw errors::UserError(*mensagem);
        throw;
    }
}

} // namespace db
