#pragma once
// gerarArquivoRoteirizador: the dispatch files of the generic planner (text
// files, kinds 0 and 1) and of Visilog (.xls workbooks, kinds 2 and 3). The
// kind follows from the list's record type:
//   kind 0  TPedidoRoteirizador   "PED<timestamp>.txt"  order lines, 63 characters
//   kind 1  TClienteRoteirizador  "CLI<timestamp>.txt"  customer lines, 225 characters
//   kind 2  TPedidoRastreador     "PED<timestamp>.xls"  sheet "Pedidos_xls"
//   kind 3  TClienteRastreador    "CLI<timestamp>.xls"  sheet "Clientes_xls"
#include <functional>
#include <string>
#include <vector>

#include "database/session.h"
#include "database/value.h"
#include "dispatch/arquivos.h"
#include "dispatch/generic/transferencia.h"
#include "ui/dialogs.h"

namespace dispatch::generic {

struct ContextoArquivo {
    ui::Dialogs& dialogs;
    ui::Progress& progress;
    // CAMINHO_GRAVACAO_ARQUIVO_EXP of the company's parameter row, as read.
    std::string pastaExportacao;
    // The database server's date and time (DataHoraServidor).
    std::function<db::DateTime()> agora;
    // The dispatch's batch of files (dispatch/arquivos.h). Nothing: each
    // file stands alone.
    LoteArquivos* lote = nullptr;
};

// Each returns true when the file was written, with its bare name (no
// folder) in `nomeArquivo`. An empty export folder shows the refusal and
// ends with errors::SilentAbort. A failure shows its own message and returns
// false: text files "Não foi possível gerar o arquivo de remessa para …",
// workbooks "Erro ao Salvar o arquivo no caminho <path>"; a declined
// overwrite of an existing workbook returns false with an empty name.
bool gerarArquivoRoteirizador(ContextoArquivo& ctx, const std::vector<TPedidoRoteirizador>& lista,
                              std::string& nomeArquivo);
bool gerarArquivoRoteirizador(ContextoArquivo& ctx, const std::vector<TClienteRoteirizador>& lista,
                              std::string& nomeArquivo);
bool gerarArquivoRoteirizador(ContextoArquivo& ctx, const std::vector<TPedidoRastreador>& lista,
                              std::string& nomeArquivo);
bool gerarArquivoRoteirizador(ContextoArquivo& ctx, const std::vector<TClienteRastreador>& lista,
                              std::string& nomeArquivo);

// "ddmmyyyy_hhnnss", without the time part at exactly midnight.
std::string carimboArquivo(const db::DateTime& agora);

// The lines of the text files, in Windows-1252 without CR LF.
std::string linhaPedido(const TPedidoRoteirizador& p);
std::string linhaCliente(const TClienteRoteirizador& c);

inline constexpr const char* kPastaNaoConfigurada =
    "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos Parâmetros Venda aba "
    "\"Roteirização\". Por favor verifique.";
inline constexpr const char* kArquivoExiste = "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";
inline constexpr const char* kErroSalvar = "Erro ao Salvar o arquivo no caminho ";
inline constexpr const char* kFalhaClientes = "Não foi possível gerar o arquivo de remessa para clientes! ";
inline constexpr const char* kFalhaPedidos = "Não foi possível gerar o arquivo de remessa para pedidos! ";

} // namespace dispatch::generic
