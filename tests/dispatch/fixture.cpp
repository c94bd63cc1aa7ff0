/*
 * Builds the database the dispatch tests run on and reads back the files the writers produce.
 * Constructing a Banco opens a session and inserts the rows other records lean on: a company, two
 * states, a representative, an order category and the parameters. The insert helpers then add one
 * record each through that same session, and chave() marks which of them a writer should export.
 * The free functions work on the disk alone: one prepares a path for a test, the other two return
 * lines and file names in a form that can be compared whole.
 */
#include "fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "support/erp_database.h"

namespace dispatch_test {

// These rows match the defaults in the header: orders name representative 12, and customers use
// state SP unless told otherwise.
Banco::Banco() : session_(testsupport::openErpSession()) {
    db::executeSql(*session_, "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA UM')");
    db::executeSql(*session_, "INSERT INTO NORVA_MAT.ESTADO (UF, NOME) VALUES ('SP', 'SAO PAULO')");
    db::executeSql(*session_, "INSERT INTO NORVA_MAT.ESTADO (UF, NOME) VALUES ('EX', 'EXTERIOR')");
    // The accented name lets the tests see how the writers convert representative names.
    db::executeSql(*session_,
                   "INSERT INTO NORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) "
                   "VALUES (12, 'JOSÉ DA CONCEIÇÃO', 'ZE')");
    // pedido() puts every order in this category, whose registry check flag is 0.
    db::executeSql(*session_,
                   "INSERT INTO NORVA_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, DESCRICAO, CONSULTA_SIT_CLIENTE_SEFAZ) "
                   "VALUES (1, 'NORMAL', 0)");
    // Layout 3 with an empty folder is only a starting point; a test that needs other values calls
    // parametros() again.
    parametros(3, "");
}

// Deletes before inserting, so one row remains however often it is called.
void Banco::parametros(int layout, const std::string& pasta) {
    db::executeSql(*session_, "DELETE FROM NORVA_VEN.PARAMETROS");
    db::executeSql(*session_,
                   "INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, "
                   "CAMINHO_GRAVACAO_ARQUIVO_EXP, ROTEIRIZAR_PEDIDOS, ROTEIRIZAR_PEDIDOS_FILTRO) "
                   "VALUES (1, :L, :P, 'A', 'E')",
                   {{"L", layout}, {"P", pasta}});
}

// Every column comes from the struct as a bound value, so accents, ampersands and quotes need no
// escaping.
void Banco::cliente(const Cliente& c) {
    db::executeSql(*session_,
                   "INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, TIPO_PESSOA, "
                   "ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE, SITUACAO) VALUES (:C, :R, :F, :G, "
                   ":T, :E, :N, :B, :CI, :U, :CEP, :LA, :LO, :S)",
                   {{"C", c.codigo},
                    {"R", c.razao},
                    {"F", c.fantasia},
                    {"G", c.cgc},
                    {"T", c.tipoPessoa},
                    {"E", c.endereco},
                    {"N", c.numero},
                    {"B", c.bairro},
                    {"CI", c.cidade},
                    {"U", c.uf},
                    {"CEP", c.cep},
                    {"LA", c.latitude},
                    {"LO", c.longitude},
                    {"S", c.situacao}});
}

void Banco::produto(const Produto& p) {
    db::executeSql(*session_,
                   "INSERT INTO NORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, "
                   "QUANTIDADE_CAIXA, PESO_BRUTO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO, "
                   "TIPO_CLASSIFICACAO, SITUACAO) VALUES (:S, :C, :D, 7, :Q, :PB, :PL, 'UN', :UP, :TC, :SIT)",
                   {{"S", p.sequencial},
                    {"C", p.codigo},
                    {"D", p.descricao},
                    {"Q", p.quantidadeCaixa},
                    {"PB", p.semPeso ? db::Value() : db::Value(p.pesoBruto)},
                    {"PL", p.semPeso ? db::Value() : db::Value(p.pesoLiquido)},
                    {"UP", p.unidadePeso},
                    {"TC", p.classificacao},
                    {"SIT", p.situacao}});
}

// The order number equals the sequence number, and company 1, category 1 and the closed flag are
// fixed. The order row goes in before its items, which refer to it.
void Banco::pedido(const Pedido& p) {
    db::executeSql(*session_,
                   "INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                   "CODIGO_REPRESENTANTE, ID_CATEGORIA_PEDIDO, SITUACAO, FECHADO, DATA_EMISSAO, DATA_ENTREGA) VALUES "
                   "(:S, :S, 1, :C, :R, 1, :SIT, 1, :DE, :DT)",
                   {{"S", p.sequencial},
                    {"C", p.cliente},
                    {"R", p.representante},
                    {"SIT", p.situacao},
                    {"DE", p.dataEmissao},
                    {"DT", p.dataEntrega}});
    // Item numbers run on across all orders of this Banco and follow the order of the list: three
    // items get 1 to 3 and the next order starts at 4. An empty list leaves an order without
    // items.
    for (const auto& i : p.itens)
        db::executeSql(*session_,
                       "INSERT INTO NORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                       "QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, EXPEDIDO) VALUES (:I, :P, :PR, :Q, :V, :T, :E)",
                       {{"I", proximoItem_++},
                        {"P", p.sequencial},
                        {"PR", i.produto},
                        {"Q", i.quantidade},
                        {"V", i.valorUnitario},
                        {"T", i.tipoUnidade},
                        {"E", i.expedido}});
}

// Vehicles are entered as active, with capacities as plain decimals; scaling them to hundredths is
// up to the writer.
void Banco::veiculo(long long codigo, const std::string& placa, double carga, double m3) {
    db::executeSql(*session_,
                   "INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, "
                   "CAPACIDADE_CARGA, CAPACIDADE_M3) VALUES (:C, :P, 'A', :CG, :M)",
                   {{"C", codigo}, {"P", placa}, {"CG", carga}, {"M", m3}});
}

// The table name depends on the engine and cannot be a bound parameter, so the dialect's name is
// joined into the text.
void Banco::chave(int chave, long long numero) {
    db::executeSql(*session_, "INSERT INTO " + session_->dialect().keyListTable() + " (CHAVE, NUMERO) VALUES (:C, :N)",
                   {{"C", chave}, {"N", numero}});
}

// Sorted by number, so the result can be compared with a fixed list; a key without entries gives
// an empty vector.
std::vector<long long> Banco::chaves(int chave) {
    auto ds = db::selectAll(*session_,
                            "SELECT NUMERO FROM " + session_->dialect().keyListTable() + " WHERE CHAVE = :C ORDER BY NUMERO",
                            {{"C", chave}});
    std::vector<long long> out;
    for (std::size_t i = 0; i < ds.size(); ++i) out.push_back(ds.at(i, 0).asInt());
    return out;
}

// Reads the first column of the first row, so the statement must return one, as a COUNT does.
long long Banco::contar(const std::string& sql) {
    auto ds = db::selectAll(*session_, sql);
    return ds.at(0, 0).asInt();
}

// Each test needs a name of its own, because the folder of that name is wiped here.
std::filesystem::path pastaTemporaria(const std::string& nome) {
    // The same test runs on both engines, maybe at the same moment.
    auto p = std::filesystem::path(TEST_BINARY_DIR) / "dispatch_files" /
             (testsupport::onServerEngine() ? nome + "_servidor" : nome);
    // Files left by an earlier run would push the writers to suffixed names and break the expected
    // ones.
    std::filesystem::remove_all(p);
    // Only the parent is created; the returned folder does not exist yet, so a test that wants to
    // use it directly must create it.
    std::filesystem::create_directories(p.parent_path());
    return p;
}

std::vector<std::string> linhas(const std::filesystem::path& arquivo) {
    // Binary mode keeps the CR characters, without which the line ends could not be checked on
    // every platform. A file that cannot be opened reads as empty and gives no lines.
    std::ifstream in(arquivo, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    std::size_t pos = 0;
    // A closing CR LF adds no empty last line: in "a\r\nb\r\n" pos goes 0, 3, 6 and stops at the
    // size.
    while (pos < all.size()) {
        auto end = all.find("\r\n", pos);
        if (end == std::string::npos) {
            // Marks the test as failed but goes on, and the unfinished rest is still returned so
            // that later checks can show it.
            ADD_FAILURE() << "line without CR LF in " << arquivo;
            out.push_back(all.substr(pos));
            break;
        }
        out.push_back(all.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

std::vector<std::filesystem::path> arquivos(const std::filesystem::path& pasta) {
    std::vector<std::filesystem::path> out;
    // A missing folder counts as an empty one, which a test relies on when a writer fails before
    // creating anything.
    if (!std::filesystem::exists(pasta)) return out;
    for (const auto& e : std::filesystem::directory_iterator(pasta)) out.push_back(e.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before tests compare them.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace dispatch_test
