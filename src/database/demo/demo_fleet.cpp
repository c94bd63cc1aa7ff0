// The fleet: vehicle models, owners (the company itself and carriers),
// denominations, fleet types, vehicles with plates in the old and the
// Mercosul format (some with a hyphen), drivers and helpers, expense types.
#include "database/demo/demo_internal.h"

namespace db::demo {

// Fills the fleet tables from short fixed lists and random draws, numbering the rows itself so
// that later rows can refer to earlier ones by plain ranges such as 1 to 7. Owners, carriers,
// vehicles and staff are tied together by these ids. Vehicles still in use are also kept in the
// context, where loadOrders picks one for each manifest, so this step has to run first. The draws
// come from the generator shared through the context: adding, dropping or moving one shifts the
// values drawn after it.
void loadFleet(Context& c) {
    Session& s = c.session;
    Random& r = c.rng;
    Insert model(s, "NORVA_FRO.MODELO", {"CODIGO_MODELO", "DESCRICAO", "MARCA"});
    const char* models[][2] = {{"Constellation 24.280", "Volkswagen"}, {"Accelo 1016", "Mercedes-Benz"},
                               {"FH 540", "Volvo"},                     {"Daily 70C17", "Iveco"},
                               {"Cargo 1119", "Ford"},                  {"R 450", "Scania"},
                               {"Delivery 11.180", "Volkswagen"}};
    int id = 1;
    // Yields ids 1 to 7. The vehicle rows below draw their model with between(1, 7), so a change
    // in the list's length needs the same change there; owners and denominations are tied to
    // between(1, 5) in the same way.
    for (const auto& m : models) model.row({id++, m[0], m[1]});

    Insert denomination(s, "NORVA_FRO.DENOMINACAO", {"CODIGO_DENOMINACAO", "DESCRICAO"});
    const char* denominations[] = {"Caminhão Baú Refrigerado", "Caminhão Toco", "Caminhão Truck", "Carreta Frigorífica",
                                   "Utilitário de Carga"};
    id = 1;
    for (const char* d : denominations) denomination.row({id++, d});

    Insert type(s, "NORVA_FRO.TIPO_FROTA", {"CODIGO_TIPO", "DESCRICAO", "CAPACIDADE_KG", "CAPACIDADE_M3"});
    type.row({1, "VUC", 3000, 18});
    type.row({2, "Toco", 6000, 30});
    type.row({3, "Truck", 12000, 48});
    type.row({4, "Carreta", 27000, 90});

    Insert entity(s, "NORVA_VEN.ENTIDADE", {"ID_ENTIDADE", "NOME", "CPF_CNPJ", "DDD", "TELEFONE"});
    Insert owner(s, "NORVA_FRO.PROPRIETARIO", {"CODIGO_PROPRIETARIO", "DESCRICAO", "CNPJ_CPF"});
    Insert carrier(s, "NORVA_VEN.TRANSPORTADORA", {"SEQUENCIAL_TRANSPORTADORA", "ID_ENTIDADE", "RAZAO_SOCIAL", "CGC"});
    const char* owners[] = {"Norva Alimentos Ltda (frota própria)", "Transportes Rápido Sul Ltda",
                            "TransBrasil Logística S.A.", "José Aparecido Transportes ME", "Frio Express Transportes Ltda"};
    id = 1;
    for (const char* o : owners) {
        // The document is drawn once per owner and reused, so the owner, entity and carrier rows
        // agree. Owner 4 is a person and gets a CPF, the others a CNPJ.
        const std::string doc = id == 4 ? makeCpf(r) : makeCnpj(r);
        owner.row({id, o, doc});
        // Carriers are registered under the owner's tax number; the
        // independent driver (owner 4) is not a carrier.
        if (id != 4) {
            // Entity ids come in blocks: 700 plus the owner number here (701, 702, 703 and 705)
            // and 800 plus the employee number below (801 to 812), which keeps the two groups from
            // colliding.
            entity.row({700 + id, o, doc, "41", r.telefone('3', 3)});
            carrier.row({id, 700 + id, o, doc});
        }
        // Advances for owner 4 too, so a carrier keeps its owner's number and the carrier ids run
        // 1, 2, 3, 5.
        ++id;
    }

    Insert asset(s, "NORVA_FIS.BEM", {"ID_BEM", "CODIGO_EMPRESA", "DESCRICAO", "NUMERO_PATRIMONIO", "DATA_AQUISICAO"});
    Insert vehicle(s, "NORVA_FRO.EQUIPAMENTO",
                   {"CODIGO_EQUIPAMENTO", "DESCRICAO", "NUMERO_PLACA", "UF_PLACA", "CODIGO_MODELO",
                    "CODIGO_PROPRIETARIO", "CODIGO_DENOMINACAO", "CODIGO_TIPO", "ID_BEM", "ATIVO_INATIVO",
                    "CAPACIDADE_CARGA", "CAPACIDADE_M3", "TARA_KG", "TIPO_RODADO", "NUMERO_PATRIMONIO",
                    "ANO_FABRICACAO"});
    const char* ufs[] = {"PR", "PR", "PR", "SC", "SP", "MG", "RS"};
    const int vehicles = 48;
    for (int v = 0; v < vehicles; ++v) {
        const std::int64_t code = 101 + v;
        std::string letters;
        for (int k = 0; k < 3; ++k) letters += static_cast<char>('A' + r.next() % 26);
        std::string plate;
        // The remainder deals the three plate formats out evenly, 16 vehicles each: ABC-1234 for
        // vehicle 0, ABC1234 for vehicle 1, ABC1D23 for vehicle 2, and so on.
        switch (v % 3) {
        case 0: plate = letters + "-" + r.digits(4); break;                             // old, typed with hyphen
        case 1: plate = letters + r.digits(4); break;                                   // old, no hyphen
        default: plate = letters + r.digits(1) + static_cast<char>('A' + r.next() % 10) + r.digits(2); // Mercosul
        }
        const int fleetType = static_cast<int>(r.between(1, 4));
        // Indexed by the fleet type, which starts at 1, so slot 0 is only filler. Both arrays
        // repeat the TIPO_FROTA rows above and must change with them: type 3 gives 12000 kg and 48
        // m3.
        const double capacity[] = {0, 3000, 6000, 12000, 27000};
        const double volume[] = {0, 18, 30, 48, 90};
        const bool active = v < 44; // the last few were sold
        const std::string patrimony = "PAT-" + std::to_string(5000 + v);
        // The asset takes the vehicle's code as its id, and the vehicle row repeats that code in
        // ID_BEM and the same patrimony number.
        asset.row({code, 1, "Veículo " + plate, patrimony, c.today.addDays(-r.between(200, 3000)).toIso()});
        // About 70 percent of the vehicles get a null description. The wheel type is a string
        // built from two characters, "00" to "05".
        vehicle.row({code, r.chance(0.3) ? Value("Caminhão " + std::to_string(v + 1) + " - " + plate) : Value(), plate,
                     r.pick(std::vector<std::string>(std::begin(ufs), std::end(ufs))), r.between(1, 7),
                     r.between(1, 5), r.between(1, 5), fleetType, code, active ? "A" : "I", capacity[fleetType],
                     volume[fleetType], r.between(2500, 9000), std::string{'0', static_cast<char>('0' + r.between(0, 5))}, patrimony,
                     r.between(2008, 2025)});
        // Codes 101 to 144 land here; 145 to 148 exist in the table as inactive but are not
        // offered to manifests. The summary still counts all 48.
        if (active) c.activeVehicles.push_back({code, plate});
        ++c.summary.vehicles;
    }

    Insert employee(s, "NORVA_RH.FUNCIONARIO", {"CODIGO_FUNCIONARIO", "NOME", "ID_ENTIDADE", "CODIGO_EMPRESA", "FUNCAO"});
    const char* people[] = {"Valdecir Antônio Ramos", "Cláudio Roberto Góis", "Márcio José Lemes", "Edson Luís Prestes",
                            "Rogério Sant'Ana",       "Adão Müller",          "Gilberto Araújo",   "Joel Conceição",
                            "Nilson Brandão",         "Ademir Gonçalves",     "Jéferson Paz",      "Osvaldo Tomé"};
    id = 1;
    for (const char* p : people) {
        entity.row({800 + id, p, makeCpf(r), "41", r.telefone('9', 4)});
        // The first eight people are drivers, and loadOrders draws a manifest's driver from 1 to
        // 8, so the two limits belong together. The remainder spreads staff over companies 1 to 6:
        // employee 5 goes to 6, employee 6 to 1.
        employee.row({id, p, 800 + id, 1 + (id % 6), id <= 8 ? "Motorista" : "Ajudante de entrega"});
        ++id;
    }

    Insert expenseGroup(s, "NORVA_FRO.GRUPO_DESPESA", {"ID_GRUPO_DESPESA", "DESCRICAO"});
    expenseGroup.row({1, "Despesas de viagem"});
    expenseGroup.row({2, "Combustíveis"});
    expenseGroup.row({3, "Manutenção"});
    Insert expenseType(s, "NORVA_FRO.TIPO_DESPESA",
                       {"SEQUENCIAL_TIPO_DESPESA", "DESCRICAO", "ID_GRUPO_DESPESA", "NECESSITA_APROVACAO"});
    // loadOrders books tolls with the literal type 1 and group 1, and its trips with category 1,
    // so these ids must keep their meaning.
    expenseType.row({1, "Pedágio", 1, 0});
    expenseType.row({2, "Óleo diesel", 2, 0});
    expenseType.row({3, "Diária de motorista", 1, 1});
    expenseType.row({4, "Manutenção corretiva", 3, 1});
    // Null rather than 0 or 1, so the approval column shows all three states.
    expenseType.row({5, "Estacionamento", 1, Value()});
    Insert tripCategory(s, "NORVA_FRO.CATEGORIA_VIAGEM", {"ID_CATEGORIA_VIAGEM", "DESCRICAO"});
    tripCategory.row({1, "Entrega urbana"});
    tripCategory.row({2, "Entrega regional"});
}

} // namespace db::demo
