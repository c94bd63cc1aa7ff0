// Customers (legal entities and people, accented names) with their parties,
// delivery places and coordinates.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "database/demo/demo_internal.h"

namespace db::demo {
namespace {

const std::vector<std::string> kKinds{"Mercado",   "Supermercado", "Padaria",   "Açougue",    "Restaurante",
                                      "Lanchonete", "Empório",      "Mercearia", "Hortifrúti", "Distribuidora",
                                      "Churrascaria", "Confeitaria"};
const std::vector<std::string> kNames{"São João",       "Bom Preço",        "Irmãos Araújo",  "Estrela Dourada",
                                      "Conceição",      "Flor de Lótus",    "Ipê Amarelo",    "Boa Esperança",
                                      "Santa Bárbara",  "Família Müller",   "Coração de Maria", "União",
                                      "Vitória Régia",  "Ouro Fino",        "Cachoeira",      "São Sebastião",
                                      "Aparecida",      "Mar Azul",         "Recanto Mineiro", "Pinheirão",
                                      "Três Irmãos",    "Sabor & Cia",      "Gaúcho",         "Açaí da Praça",
                                      "Pão Quente",     "Nossa Senhora",    "Bela Vista",     "Jardim Botânico"};
const std::vector<std::string> kSuffixes{"Ltda", "ME", "EIRELI", "S.A.", "Comércio de Alimentos Ltda", "Ltda - EPP"};
// First names must stay single words, because the trade name of a person is built from the text
// before the first space.
const std::vector<std::string> kFirst{"José",   "Maria",  "João",  "Ana",     "Antônio", "Francisca", "Luís",
                                      "Márcia", "Sérgio", "Lúcia", "Cláudio", "Fátima",  "André",     "Inês"};
const std::vector<std::string> kLast{"da Silva", "dos Santos", "Gonçalves", "Araújo",  "Conceição", "Simões",
                                     "Brandão",  "Müller",     "Gouvêa",    "Ribeiro", "Pereira",   "Lopes"};
const std::vector<std::string> kStreets{"Rua das Palmeiras",      "Avenida Brasil",         "Rua XV de Novembro",
                                        "Rua Marechal Deodoro",   "Avenida Getúlio Vargas", "Rua São Paulo",
                                        "Rua Dom Pedro II",       "Avenida Paraná",         "Rua Tiradentes",
                                        "Rua José Bonifácio",     "Avenida das Américas",   "Travessa da Conceição",
                                        "Rua Conselheiro Laurindo", "Alameda Dr. Muricy",   "Rua Professor Brandão"};
const std::vector<std::string> kDistricts{"Centro",      "Jardim América", "Vila Nova",    "São José",
                                          "Boa Vista",   "Água Verde",     "Santa Cecília", "Vila Mariana",
                                          "Bairro Alto", "Portão",         "Batel",        "Ipiranga",
                                          "Cidade Industrial", "Jardim Botânico"};
const std::vector<std::string> kContacts{"Sr. Antônio", "Dona Lúcia", "Compras", "Gerente", "Sr. Zé", "Márcia (compras)"};

std::string coordinate(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

} // namespace

// Creates the customers, their entities and, for some, extra delivery places, and collects them in
// c.customers. It needs the regions and representatives that loadCompanies puts in the context.
void loadCustomers(Context& c, int orders) {
    Session& s = c.session;
    const auto& cities = demoCities();
    // One customer per eight orders, within limits: 3000 orders give 375 customers, 100 give 40
    // instead of 12, and anything from 200000 orders up gives 25000.
    const int count = std::clamp(orders / 8, 40, 25000);
    Insert entity(s, "NORVA_VEN.ENTIDADE", {"ID_ENTIDADE", "NOME", "CPF_CNPJ", "DDD", "TELEFONE", "E_MAIL"});
    Insert customer(s, "NORVA_FIN.CLIENTE",
                    {"CODIGO_CLIENTE", "RAZAO_SOCIAL", "NOME_FANTAZIA", "CGC", "TIPO_PESSOA", "INSCRICAO_ESTADUAL",
                     "E_MAIL", "CONTATO", "ID_ENTIDADE", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "CODIGO_CIDADE",
                     "UF", "CEP", "LATITUDE", "LONGITUDE", "SITUACAO", "SEQUENCIAL_REGIAO_VENDA",
                     "SEQUENCIAL_TIPO_CLIENTE", "ID_SETOR_ENTREGA", "ID_TIPO_CADASTRO", "CODIGO_REPRESENTANTE",
                     "DATA_CADASTRO"});
    Insert place(s, "NORVA_FIN.LOCAL_ENTREGA",
                 {"SEQUENCIAL_LOCAL_ENTREGA", "CODIGO_CLIENTE", "DESCRICAO", "NOME_FANTASIA", "ENDERECO", "NUMERO",
                  "BAIRRO", "CIDADE", "CODIGO_CIDADE", "UF", "CEP", "LATITUDE", "LONGITUDE"});
    // Runs on across all customers, so place ids stay unique in the table.
    std::int64_t placeId = 1;
    for (int i = 0; i < count; ++i) {
        Random& r = c.rng;
        // Codes are consecutive from 1001, and the entity id below is derived from them: customer
        // 1001 has entity 11001.
        const std::int64_t code = 1001 + i;
        const bool person = r.chance(0.15);
        // Customers abroad are rare; the planners' files leave them out.
        const std::size_t cityIndex = r.chance(0.01) ? cities.size() - 1 : r.next() % (cities.size() - 1);
        // Of the 23 cities, the remainder by 22 reaches positions 0 to 21 only, so the city abroad
        // comes up solely through the 1% branch.
        const auto& city = cities[cityIndex];
        std::string name, trade;
        if (person) {
            name = r.pick(kFirst) + " " + r.pick(kLast) + " " + r.pick(kLast);
            // Uses the first name only, as in "Padaria do José".
            trade = r.pick(kKinds) + " do " + name.substr(0, name.find(' '));
        } else {
            // Kept apart from the legal suffix, so that the trade name is the company name without
            // it.
            const std::string core = r.pick(kKinds) + " " + r.pick(kNames);
            name = core + " " + r.pick(kSuffixes);
            trade = core;
        }
        // The document follows the same flag as TIPO_PESSOA below: a CPF goes with F, a CNPJ with
        // J.
        const std::string doc = person ? makeCpf(r) : makeCnpj(r);
        const std::int64_t entityId = 10000 + code;
        // The nested choice yields 11 for SP, 41 for the other Brazilian cities and an empty text
        // abroad, which is stored as null.
        const std::string ddd = city.ibge ? std::string(city.uf) == "SP" ? "11" : "41" : "";
        entity.row({entityId, name, doc, ddd.empty() ? Value() : Value(ddd),
                    r.chance(0.95) ? Value(r.telefone('3', 3)) : Value(), Value()});
        // Scatters customers around the city centre by up to 0.06 degrees, about 6.7 km in
        // latitude. The position is drawn even when the row will store none.
        const double lat = city.lat + r.real(-0.06, 0.06), lon = city.lon + r.real(-0.06, 0.06);
        const bool hasCoordinates = r.chance(0.9);
        // The city gives the first five digits and three are drawn, as in 80010-123. The null
        // check is needed because a std::string cannot be built from a null pointer.
        const std::string cep = city.cep ? std::string(city.cep) + "-" + r.digits(3) : "";
        // The random nulls leave gaps in optional fields such as number, district, region and
        // coordinates. The city code is the position plus one, as loadCompanies assigned it, and
        // the registration date lies at least 90 days back, before the 60 days that the orders
        // cover.
        customer.row({code, name, trade, doc, person ? "F" : "J", person ? Value() : Value(r.digits(10)),
                      r.chance(0.7) ? Value("contato" + std::to_string(code) + "@cliente.com.br") : Value(),
                      r.pick(kContacts), entityId, r.pick(kStreets), r.chance(0.93) ? Value(r.between(1, 4999)) : Value(),
                      r.chance(0.97) ? Value(r.pick(kDistricts)) : Value(), city.name,
                      static_cast<std::int64_t>(cityIndex + 1), city.uf, cep.empty() ? Value() : Value(cep),
                      hasCoordinates ? Value(coordinate(lat)) : Value(), hasCoordinates ? Value(coordinate(lon)) : Value(),
                      r.chance(0.97) ? "A" : "I", r.chance(0.85) ? Value(r.pick(c.regions)) : Value(),
                      r.chance(0.9) ? Value(r.between(1, 6)) : Value(), r.chance(0.9) ? Value(r.between(1, 10)) : Value(),
                      r.between(1, 3), r.pick(c.representatives), c.today.addDays(-r.between(90, 3000)).toIso()});
        // Carries the exact position along with the flag, so code reading lat and lon must check
        // whether the customer's row has coordinates.
        Customer cu{code, {}, hasCoordinates, lat, lon};
        // About one customer in five gets extra delivery places; for the rest the list stays
        // empty.
        if (r.chance(0.2)) {
            const auto places = r.between(1, 3);
            for (int p = 0; p < places; ++p) {
                // Leaves out the city abroad, whose null postal code would break the string built
                // below. It must stay a reference into the list, because the city code is computed
                // from its address.
                const auto& pc = cities[r.next() % (cities.size() - 1)];
                place.row({placeId, code, "Filial " + std::to_string(p + 1), trade + " - Loja " + std::to_string(p + 1),
                           r.pick(kStreets), r.between(1, 4999), r.pick(kDistricts), pc.name,
                           static_cast<std::int64_t>(&pc - cities.data() + 1), pc.uf,
                           std::string(pc.cep) + "-" + r.digits(3), coordinate(pc.lat + r.real(-0.05, 0.05)),
                           coordinate(pc.lon + r.real(-0.05, 0.05))});
                // Records the id just inserted, then advances the counter for the next place.
                cu.places.push_back(placeId++);
            }
        }
        // Moved in last, once the list of places is complete; cu must not be used after this.
        c.customers.push_back(std::move(cu));
        ++c.summary.customers;
    }
}

} // namespace db::demo
