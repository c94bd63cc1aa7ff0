// Companies with their routing parameters (one per planner layout), states,
// cities, sales regions, representatives, delivery sectors, customer types and
// order categories.
#include <filesystem>

#include "database/demo/demo_internal.h"

namespace db::demo {

// Builds a formatted company tax number with valid check digits: eight random digits, the branch
// number 0001, then two digits computed modulo 11. For 11222333 the first weighted sum is 102, the
// rest is 3 and the digit is 11 - 3 = 8; with that 8 appended the second sum is 120, the rest is
// 10 and the digit is 1, giving 11.222.333/0001-81.
std::string makeCnpj(Random& r) {
    std::string d = r.digits(8) + "0001";
    // The weights are indexed without a check, so the list needs at least as many entries as base
    // has digits: 12 for the first call, 13 for the second.
    auto check = [](const std::string& base, std::vector<int> weights) {
        int sum = 0;
        for (std::size_t i = 0; i < base.size(); ++i) sum += (base[i] - '0') * weights[i];
        int rest = sum % 11;
        // A rest of 0 or 1 would give 11 or 10, which is not a single digit, so both become 0.
        return static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
    };
    d += check(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    // Must run after the line above, because the second check digit also covers the first.
    d += check(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
}

// Builds a formatted personal tax number: nine random digits and two check digits. For 111444777
// the first round uses weights 10 down to 2 and sums 162, so 1620 % 11 = 3; the second round
// includes that 3, uses weights 11 down to 2 and sums 204, so 2040 % 11 = 5, giving
// 111.444.777-35.
std::string makeCpf(Random& r) {
    std::string d = r.digits(9);
    for (int round = 0; round < 2; ++round) {
        int sum = 0;
        // Taken from the current length, so the weights start one higher in the second round and
        // still end at 2 on the last digit.
        const int first = static_cast<int>(d.size()) + 1;
        for (std::size_t i = 0; i < d.size(); ++i) sum += (d[i] - '0') * (first - static_cast<int>(i));
        int rest = (sum * 10) % 11;
        // Only a rest of 10 needs replacing, since the other rests are already single digits.
        d += static_cast<char>('0' + (rest == 10 ? 0 : rest));
    }
    return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

namespace {

// One demo company. The code also names its export subfolder and forms its entity id, the layout
// decides which integration columns are filled, and monitoring must not be empty because its first
// character is tested.
struct CompanyRow {
    int code;
    const char* name;
    const char* tradeName;
    int layout;
    const char* filter;
    const char* monitoring;
    int useMonitoring;
    double weight;
    const char* city;
    const char* uf;
};

// The weights add up to 1.00, so a new company needs its share taken from the others.
// loadCompanies also tests some codes and layouts directly, and such a test has to be revisited
// when a row changes.
const CompanyRow kCompanies[] = {
    {1, "Norva Alimentos Ltda", "Norva Curitiba", 3, "E", "P", 0, 0.30, "Curitiba", "PR"},
    {2, "Frigorífico São João S.A.", "Frigo São João", 5, "T", "T", 0, 0.20, "Londrina", "PR"},
    {3, "Laticínios Serra Azul Ltda", "Serra Azul", 2, "E", "P", 0, 0.15, "Uberlândia", "MG"},
    {4, "Comércio de Carnes Paraná Ltda", "Carnes Paraná", 4, "T", "X", 1, 0.15, "Cascavel", "PR"},
    {5, "Doces Açucena Indústria e Comércio Ltda", "Doces Açucena", 1, "F", "P", 0, 0.10, "Campinas", "SP"},
    {6, "Norva Alimentos Ltda - Filial Joinville", "Norva Joinville", 3, "T", "P", 1, 0.10, "Joinville", "SC"},
};

struct State {
    const char* uf;
    const char* name;
    int ibge;
};

// The number is the prefix of the municipality codes in demoCities: 41 for PR, 4106902 for
// Curitiba. The EX row is there for the city abroad, which has no municipality code.
const State kStates[] = {
    {"AC", "Acre", 12},      {"AL", "Alagoas", 27},         {"AP", "Amapá", 16},
    {"AM", "Amazonas", 13},  {"BA", "Bahia", 29},           {"CE", "Ceará", 23},
    {"DF", "Distrito Federal", 53}, {"ES", "Espírito Santo", 32}, {"GO", "Goiás", 52},
    {"MA", "Maranhão", 21},  {"MT", "Mato Grosso", 51},     {"MS", "Mato Grosso do Sul", 50},
    {"MG", "Minas Gerais", 31}, {"PA", "Pará", 15},         {"PB", "Paraíba", 25},
    {"PR", "Paraná", 41},    {"PE", "Pernambuco", 26},      {"PI", "Piauí", 22},
    {"RJ", "Rio de Janeiro", 33}, {"RN", "Rio Grande do Norte", 24}, {"RS", "Rio Grande do Sul", 43},
    {"RO", "Rondônia", 11},  {"RR", "Roraima", 14},         {"SC", "Santa Catarina", 42},
    {"SP", "São Paulo", 35}, {"SE", "Sergipe", 28},         {"TO", "Tocantins", 17},
    {"EX", "Exterior", 99},
};

} // namespace

// The order of this list is part of the data: a city's position plus one is its CODIGO_CIDADE, so
// Curitiba is 1 and Londrina 2. The city abroad must stay last, because loadCustomers leaves out
// the last entry when it needs a Brazilian address, and it alone has null codes.
const std::vector<City>& demoCities() {
    // Built once and returned by reference, so the elements keep their addresses; loadCustomers
    // relies on this when it works out a city's position from a reference.
    static const std::vector<City> c{
        {"Curitiba", "PR", "4106902", -25.4284, -49.2733, "80010"},
        {"Londrina", "PR", "4113700", -23.3045, -51.1696, "86010"},
        {"Maringá", "PR", "4115200", -23.4205, -51.9333, "87013"},
        {"Cascavel", "PR", "4104808", -24.9555, -53.4552, "85801"},
        {"Ponta Grossa", "PR", "4119905", -25.0916, -50.1668, "84010"},
        {"Foz do Iguaçu", "PR", "4108304", -25.5469, -54.5882, "85851"},
        {"São Paulo", "SP", "3550308", -23.5505, -46.6333, "01310"},
        {"Campinas", "SP", "3509502", -22.9099, -47.0626, "13010"},
        {"Ribeirão Preto", "SP", "3543402", -21.1704, -47.8103, "14010"},
        {"Santos", "SP", "3548500", -23.9608, -46.3336, "11010"},
        {"Belo Horizonte", "MG", "3106200", -19.9167, -43.9345, "30110"},
        {"Uberlândia", "MG", "3170206", -18.9186, -48.2772, "38400"},
        {"Florianópolis", "SC", "4205407", -27.5954, -48.5480, "88010"},
        {"Joinville", "SC", "4209102", -26.3045, -48.8487, "89201"},
        {"Chapecó", "SC", "4204202", -27.1004, -52.6152, "89801"},
        {"Porto Alegre", "RS", "4314902", -30.0346, -51.2177, "90010"},
        {"Caxias do Sul", "RS", "4305108", -29.1678, -51.1794, "95010"},
        {"Rio de Janeiro", "RJ", "3304557", -22.9068, -43.1729, "20010"},
        {"Goiânia", "GO", "5208707", -16.6869, -49.2648, "74003"},
        {"Campo Grande", "MS", "5002704", -20.4697, -54.6201, "79002"},
        {"Cuiabá", "MT", "5103403", -15.6014, -56.0979, "78005"},
        {"Vitória", "ES", "3205309", -20.3155, -40.3128, "29010"},
        {"Ciudad del Este", "EX", nullptr, -25.5097, -54.6111, nullptr},
    };
    return c;
}

// Fills the base tables and leaves the company, region, representative and category lists in the
// context. It must run before loadCustomers, which picks regions and representatives from those
// lists. The random values come from the shared c.rng, so an added or removed draw changes the
// data that follows for the same seed.
void loadCompanies(Context& c) {
    Session& s = c.session;
    Insert states(s, "NORVA_MAT.ESTADO", {"UF", "NOME", "CODIGO_IBGE"});
    for (const auto& st : kStates) states.row({st.uf, st.name, st.ibge});

    Insert cities(s, "NORVA_FIN.CIDADE", {"CODIGO_CIDADE", "DESCRICAO", "UF", "CODIGO_MUNICIPIO_IBGE"});
    int cityCode = 1;
    // Codes are handed out in list order from 1, matching the position plus one that loadCustomers
    // writes. The missing municipality code is stored as null.
    for (const auto& ci : demoCities()) cities.row({cityCode++, ci.name, ci.uf, ci.ibge ? Value(ci.ibge) : Value()});

    const auto exportRoot = exportFolder(s);
    Insert company(s, "NORVA_FIS.EMPRESA",
                   {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "INSCRICAO_ESTADUAL", "ENDERECO",
                    "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP", "TELEFONE"});
    Insert params(s, "NORVA_VEN.PARAMETROS",
                  {"CODIGO_EMPRESA", "LAYOUT_EXPORTACAO_DADOS", "CAMINHO_GRAVACAO_ARQUIVO_EXP", "ROTEIRIZAR_PEDIDOS",
                   "ROTEIRIZAR_PEDIDOS_FILTRO", "LAYOUT_INTEGRACAO", "UTILIZA_MONITORAMENTO_VIAGEM",
                   "ID_TIPO_DESPESA_PEDAGIO", "FRETE_PADRAO", "ROTEIRIZACAO_CROSSDOCKING",
                   "ATUALIZAR_COORDENADAS_CLIENTE", "ID_CATEGORIA_VIAGEM", "URL_WS_VISILOG", "NAMESPACE_WS_VISILOG",
                   "CONTA_WS_VISILOG", "LOCAL_WS_VISILOG", "USUARIO_WS_VISILOG", "SENHA_WS_VISILOG",
                   "ID_API_CARGA_PATHFIND", "ID_API_CARGA_TRAFEGUS", "CODIGO_PGR_PADRAO", "ID_API_RAVEX",
                   "ID_EMPRESA_RAVEX", "ID_EMBARCADOR_RAVEX"});
    Insert entity(s, "NORVA_VEN.ENTIDADE", {"ID_ENTIDADE", "NOME", "CPF_CNPJ", "DDD", "TELEFONE"});
    Insert supplier(s, "NORVA_MAT.FORNECEDOR", {"CODIGO_FORNECEDOR", "ID_ENTIDADE", "RAZAO_SOCIAL"});
    Insert relay(s, "NORVA_NFE.PARAMETROS",
                 {"CODIGO_EMPRESA", "EDOC_HOST", "EDOC_PORTA", "EDOC_GRUPO", "EDOC_USUARIO", "EDOC_SENHA"});
    for (const auto& co : kCompanies) {
        // Drawn once per company and kept, because the company row and its entity row must carry
        // the same tax number.
        const std::string cnpj = makeCnpj(c.rng);
        const auto folder = exportRoot / std::to_string(co.code);
        // Values are bound to the column list by position. A braced list is evaluated left to
        // right, so reordering the fields that draw random digits changes the generated data.
        company.row({co.code, co.name, co.tradeName, cnpj, c.rng.digits(10), "Rodovia BR-277, Km " + c.rng.digits(2),
                     "S/N", "Cidade Industrial", co.city, co.uf, c.rng.digits(5) + "-000",
                     "(41) 3" + c.rng.digits(3) + "-" + c.rng.digits(4)});
        // Only company 3 has layout 2, so it alone gets the six Visilog columns; the others store
        // null there.
        const bool visilog = co.layout == 2;
        // The conditions give the companies different setups: layout 3 gets a toll expense type,
        // company 2 has no default freight, company 6 has no trip category, monitoring T gets a
        // PGR code and layout 4 gets the Ravex ids. With 24 columns bound by position, a new
        // parameter must go into the same place in both lists.
        params.row({co.code, co.layout, folder.string(), "L", co.filter, co.monitoring, co.useMonitoring,
                    co.layout == 3 ? Value(1) : Value(), co.code == 2 ? Value() : Value("1"),
                    co.code == 1 || co.code == 6 ? 1 : 0, co.code == 1 ? 1 : 0, co.code == 6 ? Value() : Value(1),
                    visilog ? Value("http://127.0.0.1:18084") : Value(),
                    visilog ? Value("http://tempuri.org/") : Value(), visilog ? Value(123) : Value(),
                    visilog ? Value("001") : Value(), visilog ? Value("serraazul.ws") : Value(),
                    visilog ? Value("demo-visilog") : Value(), 1, 2, co.monitoring[0] == 'T' ? Value("PGR-01") : Value(),
                    3, co.layout == 4 ? Value("517") : Value(), co.layout == 4 ? Value("88") : Value()});
        // The company's own supplier registration, under its own tax number
        // (the last branch has none, so its toll expenses report it).
        const std::int64_t entityId = 900 + co.code;
        // The ids run from 901 to 906, below those loadCustomers gives to customers' entities,
        // which start at 10000 + 1001 = 11001.
        entity.row({entityId, co.name, cnpj, "41", c.rng.telefone('3', 3)});
        if (co.code != 6) supplier.row({co.code, entityId, co.name});
        relay.row({co.code, "127.0.0.1", 18090, "NORVA", "edoc.norva", "demo-edoc"});
        std::error_code ec;
        // The overload with an error code reports a failure through ec instead of throwing, so a
        // folder that cannot be created does not stop the load. An existing folder is not an
        // error.
        std::filesystem::create_directories(folder, ec);
        c.companies.push_back({co.code, co.layout, co.weight});
        ++c.summary.companies;
    }

    Insert regions(s, "NORVA_FIN.REGIAO_VENDA", {"SEQUENCIAL_REGIAO_VENDA", "NOME"});
    const char* regionNames[] = {"Região Metropolitana", "Norte Pioneiro", "Campos Gerais", "Oeste",
                                 "Litoral",              "Noroeste",       "Interior Paulista", "Triângulo Mineiro"};
    // This counter is shared by the lists below and has to be set back to 1 before each of them.
    std::int64_t id = 1;
    for (const char* n : regionNames) {
        regions.row({id, n});
        // The id is kept for loadCustomers and only then advanced, so the stored id is the one
        // just inserted.
        c.regions.push_back(id++);
    }

    Insert reps(s, "NORVA_FIN.REPRESENTANTE",
                {"CODIGO_REPRESENTANTE", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "E_MAIL"});
    const char* repNames[][2] = {{"João Batista Araújo Representações Ltda", "João Batista"},
                                 {"Márcia Gonçalves Vendas ME", "Márcia"},
                                 {"Sérgio Luís Pereira", "Sérgio"},
                                 {"Antônio Carlos Müller Comércio", "Toninho"},
                                 {"Luíza Helena Conceição", "Luíza"},
                                 {"Representações Ipê Ltda", "Ipê"},
                                 {"Fábio Ribeiro Ângelo", "Fábio"},
                                 {"Cristiane Lopes Simões", "Cris"},
                                 {"Vendas Paraná Sul Ltda", "Paraná Sul"},
                                 {"José Valdir Gouvêa", "Valdir"},
                                 {"Débora Tavares Leão", "Débora"},
                                 {"Atacado Rápido Representações", "Rápido"}};
    id = 1;
    for (const auto& r : repNames) {
        // The id also goes into the e-mail address, which keeps the addresses distinct.
        reps.row({id, r[0], r[1], makeCnpj(c.rng), "vendas" + std::to_string(id) + "@exemplo.com.br"});
        c.representatives.push_back(id++);
    }

    Insert sectors(s, "NORVA_VEN.SETOR_ENTREGA", {"ID_SETOR_ENTREGA", "DESCRICAO"});
    const char* sectorNames[] = {"Setor 01 - Centro",  "Setor 02 - Zona Norte", "Setor 03 - Zona Sul",
                                 "Setor 04 - Leste",   "Setor 05 - Oeste",      "Setor 06 - Industrial",
                                 "Setor 07 - Litoral", "Setor 08 - Interior",   "Setor 09 - Rodovias",
                                 "Setor 10 - Atacado"};
    id = 1;
    // Sector ids are not kept in the context: loadCustomers draws them with the fixed bounds 1 and
    // 10, which must follow the length of this list.
    for (const char* n : sectorNames) sectors.row({id++, n});

    Insert types(s, "NORVA_FIN.TIPO_CLIENTE", {"SEQUENCIAL_TIPO_CLIENTE", "DESCRICAO"});
    const char* typeNames[] = {"Supermercado", "Padaria", "Restaurante", "Açougue", "Atacadista", "Lanchonete"};
    id = 1;
    // As with the sectors, loadCustomers uses fixed bounds, 1 and 6 here and 1 and 3 for the
    // registry types below.
    for (const char* n : typeNames) types.row({id++, n});

    Insert registries(s, "NORVA_FIN.TIPO_CADASTRO", {"ID_TIPO_CADASTRO", "CODIGO", "DESCRICAO"});
    registries.row({1, "VAREJ", "Varejo"});
    registries.row({2, "ATACA", "Atacado"});
    registries.row({3, "FOODS", "Food service"});

    Insert categories(s, "NORVA_VEN.CATEGORIA_PEDIDO", {"ID_CATEGORIA_PEDIDO", "DESCRICAO", "CONSULTA_SIT_CLIENTE_SEFAZ"});
    categories.row({1, "Venda Normal", 1});
    categories.row({2, "Bonificação", 0});
    categories.row({3, "Venda Atacado", 1});
    // The null flag is a third case beside 1 and 0.
    categories.row({4, "Troca", Value()});
    categories.row({5, "Venda Balcão", 0});
    // Parallel to categoryWeights by position: category 1 has 0.55, category 2 has 0.08, and the
    // five weights add up to 1.00. A new category needs an entry in both lists as well as its row
    // above.
    c.categories = {1, 2, 3, 4, 5};
    c.categoryWeights = {0.55, 0.08, 0.2, 0.05, 0.12};

    // Users: the schema owner (administrator) sees every company; a sales
    // user sees the first two.
    Insert users(s, "NORVA.USUARIO", {"USUARIO", "NOME", "ADMINISTRADOR"});
    users.row({"VENDAS", "Equipe de vendas", 0});
    Insert userCompanies(s, "NORVA.USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"});
    userCompanies.row({"VENDAS", 1});
    userCompanies.row({"VENDAS", 2});

    // Pairs a piece of database error text with the message for the user. The first five rows hold
    // Oracle codes and SQLite texts, so the same situation can appear more than once with the same
    // message.
    Insert messages(s, "NORVA.MENSAGEM_ERRO", {"ID_MENSAGEM_ERRO", "TEXTO_ERRO", "MENSAGEM"});
    messages.row({1, "ORA-01476", "Divisão por zero: verifique os pesos cadastrados dos produtos do pedido."});
    messages.row({2, "ORA-00001", "Registro já existente. Atualize a tela e tente novamente."});
    messages.row({3, "UNIQUE constraint failed: PEDIDO_INTEGRACAO.SEQUENCIAL_PEDIDO",
                  "O pedido já foi enviado ao roteirizador por outra estação."});
    messages.row({4, "database is locked", "O banco de dados está ocupado por outra operação. Tente novamente."});
    messages.row({5, "ORA-02289", "Sequência não encontrada no banco de dados."});
    // The same errors in PostgreSQL's words.
    messages.row({6, "division by zero", "Divisão por zero: verifique os pesos cadastrados dos produtos do pedido."});
    messages.row({7, "duplicate key value violates unique constraint",
                  "Registro já existente. Atualize a tela e tente novamente."});
    // This text begins with the whole text of row 7 and adds the constraint name, so an error
    // about this constraint contains both.
    messages.row({8, "duplicate key value violates unique constraint \"pedido_integracao_sequencial_pedido_key\"",
                  "O pedido já foi enviado ao roteirizador por outra estação."});
    messages.row({9, "canceling statement due to lock timeout",
                  "O banco de dados está ocupado por outra operação. Tente novamente."});
}

} // namespace db::demo
