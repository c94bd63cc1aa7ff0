/*
 * Turns a list of records into one planner file, either a text file with a fixed-width line per
 * record or an .xls workbook with a row per record. The record type of the list selects the public
 * overload, which passes its prefix and layout to gerarTexto or gerarPlanilha. Both start with
 * prepararNome, which must run first because it trims the export folder in the shared context,
 * sets up the progress panel and stamps the name. Both then hand the content to an ArquivoRemessa
 * tied to the context's batch, and concluir has to succeed before they return true.
 */
#include "dispatch/generic/arquivo_roteirizador.h"

#include <filesystem>

#include "common/text.h"
#include "common/windows1252.h"
#include "dispatch/arquivo_remessa.h"
#include "dispatch/number_masks.h"
#include "errors/abort.h"
#include "spreadsheet/workbook.h"

namespace dispatch::generic {
namespace {

namespace fs = std::filesystem;

// A column's place in its table is its place in the sheet, so entries are matched to record fields
// by order alone.
struct Coluna {
    const char* titulo;
    double largura;
};

// Headings and widths of the order workbook, columns 1 to 24.
constexpr Coluna kColunasPedidos[] = {
    {"Documento", 12}, {"CNPJ Cliente", 15}, {"Nome", 7}, {"Dt. Registro", 15},
    {"Dt Prevista de Operacao", 26}, {"Peso", 7}, {"Volume", 9}, {"Valor", 8},
    {"Tempo Servico", 16}, {"Inicio Janela", 16}, {"Fim Janela", 13}, {"Endereco", 11},
    {"Numero", 9}, {"Bairro", 9}, {"Cidade", 9}, {"Estado (UF)", 14},
    {"CEP", 6}, {"Complemento", 14}, {"Referencia", 13}, {"Longitude", 12},
    {"Latitude", 11}, {"Obs.", 7}, {"Tipo Trans (D,I)", 19}, {"Tipo Operacao", 16}};

// Headings and widths of the customer workbook, columns 1 to 36.
constexpr Coluna kColunasClientes[] = {
    {"ID_Entrada", 13}, {"CNPJ", 7}, {"Nome", 7}, {"Endereco", 11},
    {"Numero", 9}, {"Referencia", 13}, {"Bairro", 9}, {"Cidade", 9},
    {"Estado (UF)", 14}, {"CEP", 6}, {"Interface", 12}, {"Complemento", 14},
    {"Latitude", 11}, {"Longitude", 12}, {"Tipo Transp (D,I)", 20}, {"Dt. Registro", 15},
    {"Inicio Janela", 16}, {"Fim Janela", 13}, {"Tempo Servico", 16}, {"Cod. Setor", 13},
    {"Descr. Setor", 15}, {"Cod. SubSetor", 16}, {"Descr. SubSetor", 18}, {"Cod Regiao", 13},
    {"Descr. Regiao", 16}, {"Obs.", 7}, {"Endere. Transp", 17}, {"Num. Transp", 14},
    {"CEP Transp", 13}, {"Bairro Transp", 16}, {"Cidade Transp", 16}, {"Estado (UF) Transp", 21},
    {"Complemento Transp", 21}, {"Nome Transp", 14}, {"Latitude Transp", 18}, {"Longitude Transp", 19}};

// Writes one row from column 1 on: texts as text cells, numbers as numbers.
class Linha {
public:
    Linha(spreadsheet::Sheet& sheet, int row) : sheet_(sheet), row_(row) {}
    // A line break or tab in a cell would reach the planner's import of the
    // sheet as a broken field, as in the text files.
    Linha& t(const std::string& v) { sheet_.writeText(row_, col_++, common::semControles(v)); return *this; }
    Linha& n(double v) { sheet_.writeNumber(row_, col_++, numeroArmazenado(v)); return *this; }
    // The only cell kind written as a real date; DTRegistro goes through t() as text.
    Linha& d(const std::optional<db::DateTime>& v) {
        // No date: the cell stays untouched (empty, no number format).
        if (v) sheet_.writeDate(row_, col_, *v, spreadsheet::CellFormat{spreadsheet::kDateFormat, false});
        // Advances even without a date, or the rest of the row would move one column left: Peso
        // would land under "Dt Prevista de Operacao".
        ++col_;
        return *this;
    }

private:
    spreadsheet::Sheet& sheet_;
    int row_;
    // Counts from 0, so heading column 1 is index 0 here.
    int col_ = 0;
};

// The call order must follow kColunasPedidos, 24 calls for 24 headings; nothing checks it, and a
// swapped pair would fill the wrong columns silently. Longitude comes before Latitude here, the
// reverse of the customer sheet.
void escrever(Linha& l, const TPedidoRastreador& p) {
    l.t(p.Documento).t(p.CNPJCliente).t(p.Nome).t(p.DTRegistro).d(p.DTPrevistaOperacao)
        .n(p.Peso).n(p.Volume).n(p.Valor).n(p.TempoServico).n(p.InicioJanela).n(p.FimJanela)
        .t(p.Endereco).t(p.Numero).t(p.Bairro).t(p.Cidade).t(p.EstadoUF).t(p.CEP).t(p.Complemento).t(p.Referencia)
        .n(p.Longitude).n(p.Latitude).t(p.Obs).t(p.TipoTrans).t(p.TipoOperacao);
}

// Same rule against kColunasClientes, with 36 calls for 36 headings. Latitude comes first in both
// coordinate pairs, so calls can't be copied from the order overload unchanged.
void escrever(Linha& l, const TClienteRastreador& c) {
    l.t(c.IDEntrada).t(c.CNPJ).t(c.Nome).t(c.Endereco).t(c.Numero).t(c.Referencia).t(c.Bairro).t(c.Cidade)
        .t(c.EstadoUF).t(c.CEP).t(c.Interfac).t(c.Complemento).n(c.Latitude).n(c.Longitude).t(c.TipoTransp)
        .t(c.DTRegistro).n(c.InicioJanela).n(c.FimJanela).n(c.TempoServico).t(c.CodSetor).t(c.DescSetor)
        .t(c.CodSubSetor).t(c.DescSubSetor).t(c.CodRegiao).t(c.DescRegiao).t(c.Obs).t(c.EndereTransp)
        .t(c.NumTransp).t(c.CepTransp).t(c.BairroTransp).t(c.CidadeTransp).t(c.EstadoUFTransp).t(c.ComplemTransp)
        .t(c.NomeTransp).n(c.LatitudeTransp).n(c.LongitudeTransp);
}

// Steps 1 to 3: the folder check, the progress display and the name.
std::string prepararNome(ContextoArquivo& ctx, std::size_t total, const char* prefixo, const char* extensao) {
    // Trimmed of blanks and control characters at both ends.
    std::string pasta = ctx.pastaExportacao;
    // Without the cast, where char is signed, bytes from 0x80 up would be negative and an accented
    // letter at either end of the folder would be trimmed as a blank.
    auto branco = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!pasta.empty() && branco(pasta.back())) pasta.pop_back();
    std::size_t inicio = 0;
    while (inicio < pasta.size() && branco(pasta[inicio])) ++inicio;
    pasta.erase(0, inicio);
    if (pasta.empty()) {
        ctx.dialogs.error(kPastaNaoConfigurada);
        ctx.progress.setVisible(false);
        throw errors::SilentAbort();
    }
    // Stored back because both callers build their path from the context after this returns, and
    // must use the trimmed folder.
    ctx.pastaExportacao = pasta;
    ctx.progress.setText("...");
    ctx.progress.setRange(static_cast<int>(total));
    ctx.progress.processEvents();
    std::string nome = std::string(prefixo) + carimboArquivo(ctx.agora()) + extensao;
    ctx.progress.setText("Gerando Arquivo " + nome + "...");
    return nome;
}

// Written under a temporary name and renamed over the planner name when
// complete (an existing file of that name is replaced, as before): a failure
// leaves neither half a file nor a temporary behind.
template <class T, class FazLinha>
bool gerarTexto(ContextoArquivo& ctx, const std::vector<T>& lista, std::string& nomeArquivo, const char* prefixo,
                const char* textoFalha, FazLinha linha) {
    // Called before the try so that SilentAbort goes on to the caller; the refusal has already
    // been shown and must not be followed by a failure message.
    std::string nome = prepararNome(ctx, lista.size(), prefixo, ".txt");
    try {
        ArquivoRemessa arquivo(ctx.lote);
        // The export folder is created when missing, as for every dispatch file.
        arquivo.sistema().criarPastas(ctx.pastaExportacao);
        arquivo.criarSubstituindo(fs::path(ctx.pastaExportacao) / nome);
        for (std::size_t i = 0; i < lista.size(); ++i) {
            // The position is the number of records already written: three records show 0, 1 and 2
            // against a maximum of 3.
            ctx.progress.setPosition(static_cast<int>(i));
            arquivo.escreverLinha(linha(lista[i]));
            ctx.progress.processEvents();
        }
        arquivo.concluir();
    } catch (const std::exception& e) {
        ctx.dialogs.error(std::string(textoFalha) + "\rOcorreu o seguinte erro: " + e.what());
        return false;
    }
    // Reached only after concluir, so a failed text file leaves the caller's nomeArquivo as it
    // was.
    nomeArquivo = nome;
    return true;
}

template <class T>
bool gerarPlanilha(ContextoArquivo& ctx, const std::vector<T>& lista, std::string& nomeArquivo, const char* prefixo,
                   const char* aba, const Coluna* colunas, std::size_t quantasColunas) {
    std::string nome = prepararNome(ctx, lista.size(), prefixo, ".xls");
    std::string caminho = (fs::path(ctx.pastaExportacao) / nome).string();
    ArquivoRemessa arquivo(ctx.lote);
    // Asked before any cell is filled, so declining costs no work and leaves both the existing
    // file and nomeArquivo untouched. The text files replace without asking.
    if (arquivo.sistema().existe(caminho) && !ctx.dialogs.confirm(kArquivoExiste)) return false;

    spreadsheet::Workbook book(spreadsheet::FileFormat::Xls);
    spreadsheet::Sheet& sheet = book.addSheet(aba);
    for (std::size_t i = 0; i < lista.size(); ++i) {
        ctx.progress.setPosition(static_cast<int>(i));
        // Headings and widths go in with the first record, so an empty list gives a sheet without
        // headings.
        if (i == 0) {
            for (std::size_t c = 0; c < quantasColunas; ++c) {
                sheet.setColumnWidth(static_cast<int>(c), colunas[c].largura);
                sheet.writeText(0, static_cast<int>(c), colunas[c].titulo);
            }
        }
        // Row 0 holds the headings, so record 0 goes to row 1.
        Linha linha(sheet, static_cast<int>(i) + 1);
        escrever(linha, lista[i]);
        ctx.progress.processEvents();
    }
    // The workbook is complete in memory by now. Only folder and file errors become the warning;
    // an exception while the cells are filled passes to the caller.
    try {
        arquivo.sistema().criarPastas(ctx.pastaExportacao);
        arquivo.criarSubstituindo(caminho);
        arquivo.escrever(book.contents());
        arquivo.concluir();
    } catch (const std::exception&) {
        ctx.dialogs.warning(kErroSalvar + caminho);
        // Unlike the text files, a failed save still reports the name, so callers must go by the
        // return value and not by a filled name.
        nomeArquivo = nome;
        return false;
    }
    nomeArquivo = nome;
    return true;
}

} // namespace

std::string carimboArquivo(const db::DateTime& agora) {
    auto p = agora.parts();
    char buf[32];
    // 14:07:09 adds "_140709" to the eight date digits, while 00:00:00 adds nothing. One second
    // after midnight already gives "_000001".
    if (p.hour == 0 && p.minute == 0 && p.second == 0)
        std::snprintf(buf, sizeof buf, "%02d%02d%04d", p.day, p.month, p.year);
    else
        std::snprintf(buf, sizeof buf, "%02d%02d%04d_%02d%02d%02d", p.day, p.month, p.year, p.hour, p.minute, p.second);
    return buf;
}

// A control character inside a field becomes a blank (one for one, so the
// widths hold): a line break would split the record.
std::string linhaPedido(const TPedidoRoteirizador& p) {
    // The fields are joined with no padding or separator, so each must arrive at its full width:
    // one character short in idCliente would shift all four fields after it.
    return common::toWindows1252(
        common::semControles(p.idCliente + p.numeroPedido + p.pedidoInativo + p.peso + p.volume));
}

// The same joining rule holds for these eight fields, whose order is the record layout.
std::string linhaCliente(const TClienteRoteirizador& c) {
    return common::toWindows1252(
        common::semControles(c.id + c.nome + c.endereco + c.cidade + c.estado + c.cep + c.telefone + c.fax));
}

bool gerarArquivoRoteirizador(ContextoArquivo& ctx, const std::vector<TPedidoRoteirizador>& lista,
                              std::string& nomeArquivo) {
    return gerarTexto(ctx, lista, nomeArquivo, "PED", kFalhaPedidos,
                      [](const TPedidoRoteirizador& p) { return linhaPedido(p); });
}

bool gerarArquivoRoteirizador(ContextoArquivo& ctx, const std::vector<TClienteRoteirizador>& lista,
                              std::string& nomeArquivo) {
    return gerarTexto(ctx, lista, nomeArquivo, "CLI", kFalhaClientes,
                      [](const TClienteRoteirizador& c) { return linhaCliente(c); });
}

bool gerarArquivoRoteirizador(ContextoArquivo& ctx, const std::vector<TPedidoRastreador>& lista,
                              std::string& nomeArquivo) {
    // std::size ties the column count to the table, so a heading added there is written without a
    // change here; the matching escrever overload still needs its call.
    return gerarPlanilha(ctx, lista, nomeArquivo, "PED", "Pedidos_xls", kColunasPedidos, std::size(kColunasPedidos));
}

bool gerarArquivoRoteirizador(ContextoArquivo& ctx, const std::vector<TClienteRastreador>& lista,
                              std::string& nomeArquivo) {
    return gerarPlanilha(ctx, lista, nomeArquivo, "CLI", "Clientes_xls", kColunasClientes,
                         std::size(kColunasClientes));
}

} // namespace dispatch::generic
