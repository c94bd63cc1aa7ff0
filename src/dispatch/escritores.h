#pragma once
// The writers of the PathFind (fixed-width) and Roadnet files. Each opens
// the statement it is given, writes its file in the export folder, drives
// the console's progress panel and shows its own success or failure message.
// A writer never throws: it reports whether its file is complete, so the
// dispatch can refuse to record orders whose files failed. A file is written
// under a temporary name and renamed when complete (arquivo_remessa.h): a
// failed writer leaves no file of its own behind.
#include <cstdint>
#include <functional>
#include <string>

#include "database/session.h"
#include "dispatch/arquivos.h"
#include "dispatch/consultas_remessa.h"
#include "ui/dialogs.h"

namespace dispatch {

struct ContextoRemessa {
    db::Session& session;
    ui::Dialogs& dialogs;
    ui::Progress& progress;
    // The server's date and time for the file names; session.now() when empty.
    std::function<db::DateTime()> serverNow;
    // The dispatch's batch, which removes its published files again unless
    // the dispatch completes. Nothing: each file stands alone.
    LoteArquivos* lote = nullptr;
};

struct ResultadoRemessa {
    bool ok = false;
    // The path chosen (also after a failure, empty when the failure came
    // before the name was chosen).
    std::string caminho;
};

// A file of a dispatch (its set reports once, at the end) or of the
// initial load (the file reports itself).
enum class ModoArquivo { Remessa = 0, CargaInicial = 1 };

// PathFind layout.
ResultadoRemessa gerarRemessaClientes(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                      ConsultaRemessa query, ModoArquivo mode = ModoArquivo::Remessa);
ResultadoRemessa gerarRemessaProdutos(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                      ModoArquivo mode, ConsultaRemessa query);
ResultadoRemessa gerarRemessaPedidos(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                     ConsultaRemessa pedidos, ConsultaRemessa itens);
ResultadoRemessa gerarRemessaVeiculos(ContextoRemessa& ctx, const std::string& folder, ConsultaRemessa query);

// Roadnet layout. The order writer returns the path of the Pedido file.
ResultadoRemessa gerarRemessaClientesRoadnet(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                             ConsultaRemessa query);
ResultadoRemessa gerarRemessaPedidosRoadnet(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                            ConsultaRemessa pedidos, ConsultaRemessa itens);
ResultadoRemessa gerarRemessaProdutosRoadnet(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                             ModoArquivo mode, ConsultaRemessa query);

// Texts of the failure messages.
inline constexpr const char* kFalhaClientes = "Não foi possível gerar o arquivo de remessa para clientes! ";
inline constexpr const char* kFalhaProdutos = "Não foi possível gerar o arquivo de remessa para produtos! ";
inline constexpr const char* kFalhaPedidos = "Não foi possível gerar o arquivo de remessa para pedidos! ";
inline constexpr const char* kFalhaVeiculos = "Não foi possível gerar o arquivo de remessa para veículos! ";
std::string mensagemFalha(const char* texto, const std::string& erro);

} // namespace dispatch
