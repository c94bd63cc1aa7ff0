/*
 * Holds the command-line help as one constant table and renders it as text. A command is looked up
 * by name in the table, and its entry is then turned into either a short usage line or the full
 * help with an aligned option list; the general help walks the whole table instead. The table is
 * only read after its construction, so the references and pointers handed out stay valid while the
 * program runs. Nothing here parses arguments: the options a command really accepts are listed
 * where it builds its Args, so a change to an option has to be made in both places.
 */
#include "ajuda.h"

#include <algorithm>

#include "common/utf8.h"

namespace cli {
namespace {

// The options shared by several commands are defined once, so their wording is the same in each
// command's help. They must stand above the table, which copies them into its entries.
const Opcao kBanco{"--banco PASTA",
                   "Pasta do banco de dados do ERP; pode ser omitida quando ROTEIRIZACAO_BANCO a indica. Não se "
                   "aplica quando o arquivo de configuração indica o banco do servidor (CONEXAO=)."};
const Opcao kEmpresa{"--empresa N", "Código da empresa; passa a ser a empresa da sessão, como no console."};
const Opcao kDe{"--de DD/MM/AAAA", "Primeiro dia do período."};
const Opcao kAte{"--ate DD/MM/AAAA", "Último dia do período."};
// Listed just for the commands that may ask for confirmation; the general help repeats this rule
// in its own text, so a change of wording belongs in both.
const Opcao kSim{"--sim",
                 "Responde Sim a todas as confirmações; sem ela as perguntas são feitas no terminal (e recusadas "
                 "quando a entrada padrão não é um terminal)."};
const Opcao kHelp{"--help", "Mostra esta ajuda e termina."};

// The order of the entries is the order in which the general help prints them. Each entry holds
// the name, the usage without the leading program name (the functions below add it), the
// description and the options in display order. Names must be unique, since the look-up stops at
// the first match. The strings are literals held by pointer, so text built at run time can't be
// put here without changing the types.
const std::vector<AjudaComando> kAjuda = {
    {"criar-banco",
     "criar-banco --banco PASTA [--pedidos N] [--semente S]",
     "Cria o banco de dados do ERP na pasta indicada (ou no banco do servidor que CONEXAO= do arquivo de "
     "configuração indica, com as rotinas do banco), com os dados de demonstração (empresas de cada layout, "
     "clientes, produtos, veículos e pedidos). Recusa uma pasta ou um banco do servidor que já contém um banco.",
     {kBanco,
      {"--pedidos N", "Quantos pedidos de demonstração criar (0 a 5000000; padrão 3000)."},
      {"--semente S", "Semente dos dados de demonstração: a mesma semente cria os mesmos dados."},
      kHelp}},
    {"localizar",
     "localizar --banco PASTA --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA "
     "--lista pendentes|inconsistentes|enviados|roteirizados [--formato csv|json]",
     "Abre uma lista do console como \"Localizar\" faz e imprime suas linhas com todas as colunas (o arquivo "
     "guardado de uma rota importada, como o seu tamanho em bytes).",
     {kBanco, kEmpresa, kDe, kAte,
      {"--lista NOME", "Lista a abrir: pendentes, inconsistentes, enviados ou roteirizados."},
      {"--formato csv|json", "Formato da saída; padrão csv."},
      kHelp}},
    {"gerar",
     "gerar --banco PASTA --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA (--pedidos 12,15 | --todos) "
     "[--enviados] [--sim]",
     "Marca pedidos da lista de pendentes (ou de enviados) da empresa e do período e executa \"Gerar\": a "
     "consulta do cadastro na Sefaz, os arquivos do roteirizador na pasta de exportação da empresa e o registro "
     "dos pedidos enviados. Um pedido retido pela consulta é informado e a saída é 1.",
     {kBanco, kEmpresa, kDe, kAte,
      {"--pedidos 12,15", "Números dos pedidos a marcar, separados por vírgulas."},
      {"--todos", "Marca todos os pedidos da lista."},
      {"--enviados", "Reenvia pedidos da lista de enviados em vez da lista de pendentes."},
      kSim, kHelp}},
    {"processar-retorno",
     "processar-retorno --banco PASTA --empresa N (--arquivo ARQUIVO | [--de DD/MM/AAAA --ate DD/MM/AAAA]) [--sim]",
     "Executa \"Processar Retorno\" no layout da empresa: lê o arquivo de rotas do PathFind ou do Roadnet, ou "
     "busca as rotas no serviço Visilog (período) ou no roteirizador Ravex, e cria os romaneios.",
     {kBanco, kEmpresa,
      {"--arquivo ARQUIVO", "Arquivo de retorno do roteirizador (PathFind e Roadnet)."},
      {"--de DD/MM/AAAA", "Primeiro dia do período das rotas do Visilog."},
      {"--ate DD/MM/AAAA", "Último dia do período das rotas do Visilog."},
      kSim, kHelp}},
    {"desfazer",
     "desfazer --banco PASTA --empresa N --retorno ID [--sim]",
     "Desfaz uma importação de rotas como \"Excluir Rota\" faz; a recusa do banco é informada com o motivo.",
     {kBanco, kEmpresa, {"--retorno ID", "Código da importação (coluna Código da aba Roteirizados)."}, kSim, kHelp}},
    {"carga-inicial",
     "carga-inicial --banco PASTA --empresa N (--produtos FAMILIA:GRUPO,... | --veiculos 3,7 | "
     "--clientes --de DD/MM/AAAA --ate DD/MM/AAAA) [--sim]",
     "Executa um dos três \"Gerar Carga\" da carga inicial: produtos das famílias e grupos, veículos, ou clientes "
     "com faturamento no período (no layout Ravex os veículos vão ao monitoramento).",
     {kBanco, kEmpresa,
      {"--produtos FAMILIA:GRUPO,...", "Pares de códigos de família e grupo dos produtos, separados por vírgulas."},
      {"--veiculos 3,7", "Códigos dos veículos, separados por vírgulas."},
      {"--clientes", "Carga dos clientes faturados no período de --de a --ate."},
      {"--de DD/MM/AAAA", "Primeiro dia do faturamento (com --clientes)."},
      {"--ate DD/MM/AAAA", "Último dia do faturamento (com --clientes)."},
      kSim, kHelp}},
    {"monitoramento",
     "monitoramento --banco PASTA --empresa N (--romaneio M --acao envia|resolve|cancela | --pedido P --acao "
     "envia-pedido | --veiculos 3,7 --acao envia-carga) [--sim]",
     "Executa uma operação do monitoramento de viagens e imprime o log da janela, uma linha por entrada com a sua "
     "cor; a saída é 0 quando a operação terminou sem erro.",
     {kBanco, kEmpresa,
      {"--romaneio M", "Romaneio da operação envia, resolve ou cancela."},
      {"--pedido P", "Pedido enviado ao Ravex (--acao envia-pedido), como o \"Enviar\" do console."},
      {"--veiculos 3,7", "Códigos dos veículos enviados ao Ravex (--acao envia-carga)."},
      {"--acao ACAO", "envia, resolve ou cancela (romaneio), envia-pedido (pedido) ou envia-carga (veículos)."},
      kSim, kHelp}},
    {"log-integracao",
     "log-integracao --banco PASTA [--recurso NOME] [--desde DD/MM/AAAA] [--pendentes] [--formato csv|json]",
     "Lista o log das trocas com os serviços de monitoramento, da mais recente para a mais antiga.",
     {kBanco,
      {"--recurso NOME", "Somente as trocas deste recurso (maiúsculas e minúsculas iguais)."},
      {"--desde DD/MM/AAAA", "Somente as trocas a partir deste dia."},
      {"--pendentes", "Somente as trocas ainda não resolvidas."},
      {"--formato csv|json", "Formato da saída; padrão csv."},
      kHelp}},
};

// Option names padded to one column (counted in characters, not bytes).
std::string linhasOpcoes(const std::vector<Opcao>& opcoes) {
    // The width of the widest name has to be known before the first line is written, hence two
    // passes over the list. An empty list leaves it at 0 and gives an empty text.
    std::size_t largura = 0;
    for (const auto& o : opcoes) largura = std::max(largura, common::charCount(o.nome));
    std::string out;
    for (const auto& o : opcoes) {
        out += "  ";
        out += o.nome;
        // Pads to the widest name plus two spaces. In log-integracao the widest names have 18
        // characters, so "--help" with 6 is followed by 14 spaces and "--desde DD/MM/AAAA" by 2.
        // The unsigned subtraction can't wrap, because the width is the maximum over this same
        // list.
        out.append(largura - common::charCount(o.nome) + 2, ' ');
        out += o.descricao;
        out += '\n';
    }
    return out;
}

} // namespace

// Returns a reference to the table itself, not a copy. The table is built during static
// initialisation, so it must not be asked for from the static initialiser of another source file,
// which might run first.
const std::vector<AjudaComando>& ajudaComandos() { return kAjuda; }

// The comparison is by content, exact and case-sensitive: "Gerar" finds nothing. The result points
// into the table and must not be freed by the caller.
const AjudaComando* ajudaDe(std::string_view comando) {
    for (const auto& a : kAjuda)
        if (comando == a.nome) return &a;
    return nullptr;
}

// The first literal is wrapped in a std::string because two C strings can't be joined with +. The
// newline is part of the result, and textoAjudaComando relies on it for its layout.
std::string textoUso(const AjudaComando& ajuda) { return std::string("Uso: roteirizacao ") + ajuda.uso + "\n"; }

std::string textoAjudaComando(const AjudaComando& ajuda) {
    // The usage already ends in a newline, so the one added here makes the blank line before the
    // description. The option list ends each of its own lines, so nothing follows it.
    return textoUso(ajuda) + "\n" + ajuda.descricao + "\n\nOpções:\n" + linhasOpcoes(ajuda.opcoes);
}

std::string textoAjudaGeral() {
    std::string out = "Uso: roteirizacao COMANDO [opções]\n\n"
                      "Executa pela linha de comando os fluxos do console de integração com os roteirizadores.\n\n"
                      "Comandos:\n";
    // Takes the usage of each entry from the table, so a new command appears here by itself. The
    // rules below the list are plain text and have to be kept in step by hand, the exit codes
    // among them.
    for (const auto& a : kAjuda) out += std::string("  roteirizacao ") + a.uso + "\n";
    out += "\nroteirizacao COMANDO --help descreve cada opção do comando.\n"
           "--banco PASTA pode ser omitida quando ROTEIRIZACAO_BANCO indica a pasta do banco de dados do ERP.\n"
           "Com CONEXAO= no arquivo de configuração (ROTEIRIZACAO_CONFIG), todo comando usa o banco do servidor\n"
           "e --banco não se aplica.\n"
           "--sim responde Sim a todas as confirmações; sem ela as perguntas são feitas no terminal\n"
           "(e recusadas quando a entrada padrão não é um terminal).\n"
           "Mensagens: \"Informação: \" na saída padrão, \"Aviso: \" e \"Erro: \" na saída de erros.\n"
           "Saída: 0 concluído, 1 o fluxo recusou ou falhou, 2 argumentos inválidos.\n";
    return out;
}

} // namespace cli
