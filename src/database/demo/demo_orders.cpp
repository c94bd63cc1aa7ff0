// Orders of the last 60 days with their items, and what happened to them:
// pending, held back by the registry, sent to the planner, routed into load
// manifests by an import (some already loading or invoiced).
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "console/routed/polyline.h"
#include "database/demo/demo_internal.h"

namespace db::demo {
namespace {

// Generates the order history day by day, oldest first, and plays each day through to the
// planner's import. An order's items are first built in memory, because itemValue must total them
// before the order row is written. Routed orders are then handed on as Placed records, grouped by
// company, and cut into manifests, for which routeLine may draw a path. Companies, customers,
// products, representatives, regions, categories and active vehicles must already be in the
// context. Keys come from local counters, and the database sequences are moved past them at the
// end.
struct Item {
    const Product* product;
    // Whole units for a unit item, otherwise a weight with three decimals; product->unitItem tells
    // which.
    double quantity;
    // Null means not recorded. The shipped and weighed quantities and the mode are filled just for
    // shipped items, while the piece weight and label do not depend on shipping.
    Value shippedQuantity, weighedQuantity, pieceWeight, mode, label;
    bool shipped;
    // Per unit or per kilogram, as the product is valued; it lies within 5 percent of the
    // product's list price.
    double unitPrice;
};

// Value of an item as the order lists total it.
double itemValue(const Item& i) {
    const Product& p = *i.product;
    // Null and zero both count as missing. With 10 units ordered at 5.00 and a shipped quantity of
    // 0, the item is worth 50.00, not 0.
    auto orElse = [](const Value& v, double other) {
        return v.isNull() || v.asDouble() == 0 ? other : v.asDouble();
    };
    if (i.shipped) {
        // This case has to come before the plain unit case, which would also match and would
        // multiply a price per kilogram by a count. Without a weighed quantity, 10 units of 2.5 kg
        // at 8.00 give 25 kg and 200.00.
        if (p.unitItem && p.weightUnitKg) return orElse(i.weighedQuantity, i.quantity * p.netWeight) * i.unitPrice;
        if (p.unitItem) return orElse(i.shippedQuantity, i.quantity) * i.unitPrice;
        // Weight items ignore the shipped quantity and rely on the weighed one.
        return orElse(i.weighedQuantity, i.quantity) * i.unitPrice;
    }
    if (p.unitItem && p.weightUnitKg) return i.quantity * p.netWeight * i.unitPrice;
    return i.quantity * i.unitPrice;
}

double round2(double v) { return std::round(v * 100) / 100; }
double round3(double v) { return std::round(v * 1000) / 1000; }

// Builds the fixed-width columns of the planner's file. Longer text is cut, which keeps later
// columns in place and also keeps the unsigned width - s.size() from wrapping around. Blanks go to
// the right unless left is set: pad("7", 3, true) gives two blanks and the 7. Widths count bytes,
// not characters.
std::string pad(std::string s, std::size_t width, bool left = false) {
    if (s.size() > width) s.resize(width);
    const std::string fill(width - s.size(), ' ');
    return left ? fill + s : s + fill;
}

std::string number(double v, int decimals) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

const std::vector<std::string> kNotes{"Entregar pela manhã",        "Cliente pede nota junto à mercadoria",
                                      "Descarga com paleteira",     "Não entregar após as 16h",
                                      "Portão lateral - Rua de trás", "Ligar antes de chegar",
                                      "Conferência na doca 2",      "Pagamento à vista na entrega"};

// What the manifest loop still needs of an order whose rows are already written. The sequence of
// these records within a manifest is its loading order; firstItem is the id of the order's first
// item, used for the lot.
struct Placed {
    std::int64_t order;
    std::int64_t customer;
    std::int64_t firstItem;
};

// The planner's route line of one manifest: from the depot near the first
// stop, street-like (along the latitude, then the longitude) through the
// stops in delivery order, as an encoded polyline the details map can draw.
std::string routeLine(const Context& c, const std::vector<Placed>& placed, std::size_t first, std::size_t size,
                      bool crossDocking, std::int64_t manifest) {
    std::vector<std::pair<double, double>> stops(size);
    std::vector<bool> known(size, false);
    for (std::size_t j = 0; j < size; ++j) {
        // The records come in loading order but the line follows delivery order. What is loaded
        // last is delivered first, so with three stops j = 0 lands at index 2; with cross docking
        // both orders are the same. The delivery number computed in loadOrders must follow the
        // same rule.
        const std::size_t delivery = crossDocking ? j : size - 1 - j;
        const auto code = placed[first + j].customer;
        for (const auto& cu : c.customers)
            if (cu.code == code && cu.hasCoordinates) {
                stops[delivery] = {cu.lat, cu.lon};
                known[delivery] = true;
            }
    }
    std::vector<routed::GeoPoint> line;
    for (std::size_t i = 0; i < size; ++i) {
        // Customers without coordinates are left out, and the line runs straight on to the next
        // known stop.
        if (!known[i]) continue;
        if (line.empty()) line.push_back({stops[i].first - 0.02, stops[i].second + 0.02});
        // The corner point: it keeps the latitude reached so far and takes the new stop's
        // longitude. From (-25.40, -49.30) to (-25.45, -49.25) the line turns at (-25.40, -49.25).
        // Each known stop thus adds two points after the single starting point.
        line.push_back({line.back().lat, stops[i].second});
        line.push_back({stops[i].first, stops[i].second});
    }
    if (line.empty()) {
        // No stop with coordinates: a short line in Curitiba, one per manifest.
        const double d = static_cast<double>(manifest % 50) * 0.001;
        // The shift runs from 0 to 0.049 degrees: manifest 7 is moved by 0.007, and manifest 57
        // gets the same line again.
        line = {{-25.4284 - d, -49.2733}, {-25.4284 - d, -49.2633 - d}, {-25.4184, -49.2633 - d}};
    }
    return routed::encodePolyline(line);
}

} // namespace

// Writes exactly total orders. Products and customers are picked by a remainder over the list
// size, so neither list may be empty. Within a day the orders come first, then the imports,
// because the imports update order rows that must already exist.
void loadOrders(Context& c, int total) {
    Session& s = c.session;
    Random& r = c.rng;
    Insert order(s, "NORVA_VEN.PEDIDO",
                 {"SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "CODIGO_CLIENTE_REMESSA",
                  "SEQUENCIAL_LOCAL_ENTREGA", "CODIGO_REPRESENTANTE", "ID_CATEGORIA_PEDIDO", "SEQUENCIAL_REGIAO_VENDA",
                  "SITUACAO", "FECHADO", "SITUACAO_SINTEGRA", "DATA_EMISSAO", "DATA_ENTREGA", "DATA_FATURAMENTO",
                  "HORA_INICIAL", "HORA_FINAL", "OBSERVACAO", "VALOR"});
    Insert item(s, "NORVA_VEN.ITEM_PEDIDO",
                {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "QUANTIDADE",
                 "QUANTIDADE_EXPEDIDO", "QUANTIDADE_PESO", "VALOR_UNITARIO", "TIPO_UNIDADE_MEDIDA",
                 "PESO_MEDIO_ESTOQUE", "EXPEDIDO", "MODO_EMBARQUE", "ROTULO"});
    Insert sent(s, "NORVA_VEN.PEDIDO_INTEGRACAO",
                {"ID_PEDIDO_INTEGRACAO", "SEQUENCIAL_PEDIDO", "SITUACAO_PEDIDO", "SITUACAO_INTEGRACAO", "NOME_ARQUIVO"});
    Insert sentCustomer(s, "NORVA_VEN.CLIENTE_INTEGRACAO",
                        {"ID_CLIENTE_INTEGRACAO", "CODIGO_CLIENTE", "SITUACAO_INTEGRACAO", "NOME_ARQUIVO"});
    Insert import(s, "NORVA_VEN.RETORNO_ROTEIRIZADOR",
                  {"ID_RETORNO_ROTEIRIZADOR", "CODIGO_EMPRESA", "DATA_IMPORTACAO", "NOME_ARQUIVO", "SITUACAO",
                   "ARQUIVO", "INCONSISTENCIAS"});
    Insert manifest(s, "NORVA_VEN.ROMANEIO",
                    {"SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "DATA", "DATA_SAIDA", "HORA_SAIDA", "SITUACAO",
                     "EXPORTACAO", "EXPEDIDO", "VALOR_FRETE", "POSSUI_ROMANEIO_TRANSBORDO", "KM_INICIAL", "KM_FINAL",
                     "VALE", "SOBRA", "EM_EXPEDICAO", "IMPRESSO_FATURAMENTO", "IMPRESSO_ESTOQUE", "NAO_POSSUI_BO",
                     "NAO_POSSUI_CHEQUE", "PAGAR_DESCARGA", "PAGAR_ENTREGA", "DESPESA_ADICIONAL_FRETE",
                     "EXPEDICAO_PALM", "LIBERADO", "TIPO_TRANSPORTE", "LOCAL_EXPEDICAO", "CODIGO_MODALIDADE_FRETE",
                     "FRETE", "USUARIO_VISTO", "CODIGO_VEICULO", "PLACA_VEICULO", "CODIGO_MOTORISTA",
                     "VALOR_PEDAGIO", "POLYLINE_ROTEIRIZADOR", "CROSS_DOCKING", "ID_RETORNO_ROTEIRIZADOR",
                     "ID_INTEGRACAO_RAVEX"});
    Insert link(s, "NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO",
                {"ID_RETORNO_ROTEIRIZADOR_PEDIDO", "ID_RETORNO_ROTEIRIZADOR", "CODIGO_EMPRESA", "PLACA",
                 "ORDEM_CARREGAMENTO", "SEQUENCIAL_PEDIDO", "CODIGO_ROTA_VISILOG"});
    Insert inconsistency(s, "NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS",
                         {"ID_INCONSISTENCIA", "SEQUENCIAL_ROMANEIO", "SEQUENCIAL_PEDIDO", "DESCRICAO_INCONSISTENCIA",
                          "CODIGO_EMPRESA", "DATA_IMPORTACAO", "PLACA"});
    Insert lot(s, "NORVA_VEN.ITEM_PEDIDO_LOTE",
               {"ID_ITEM_PEDIDO_LOTE", "SEQUENCIAL_ITEM_PEDIDO", "LOTE", "QUANTIDADE", "DATA"});
    Insert invoice(s, "NORVA_MAT.NOTA_SAIDA",
                   {"SEQUENCIAL_NOTA_SAIDA", "CODIGO_EMPRESA", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_ROMANEIO", "NUMERO",
                    "SERIE", "DATA_EMISSAO", "UF_DESTINO", "PESO_BRUTO", "PESO_LIQUIDO", "VALOR_TOTAL",
                    "QUANTIDADE_VOLUMES", "SITUACAO"});
    Insert eInvoice(s, "NORVA_NFE.NOTA_FISCAL",
                    {"ID_NOTA_FISCAL", "CODIGO_EMPRESA", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_PEDIDO", "NUMERO",
                     "SERIE", "DATA_EMISSAO", "VALOR_TOTAL", "SITUACAO"});
    Insert trip(s, "NORVA_FRO.LANCAMENTO_DESPESA",
                {"SEQUENCIAL_CONTROLE", "CODIGO_EQUIPAMENTO", "CODIGO_PROPRIETARIO", "DATA_VIAGEM",
                 "DATA_FINAL_VIAGEM", "QUANTIDADE_ENTREGA", "KM_INICIAL", "KM_FINAL", "SEQUENCIAL_ROMANEIO",
                 "ID_CATEGORIA_VIAGEM"});
    Insert expense(s, "NORVA_FRO.ITEM_LANCAMENTO_DESPESA",
                   {"SEQUENCIAL_ITEM_LANCAMENTO", "SEQUENCIAL_CONTROLE", "SEQUENCIAL_TIPO_DESPESA", "DATA_OCORRENCIA",
                    "VALOR_DESPESA", "ID_GRUPO_DESPESA", "ORIGEM", "CODIGO_FORNECEDOR", "SITUACAO_APROVACAO",
                    "DATA_CRIACAO", "USUARIO_CRIACAO"});
    // PathFind routes also leave their monitoring route and point on each
    // order, so the demo's manifests can be sent to trip monitoring.
    Query place(s, "UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :ROMANEIO, ORDEM_CARREGAMENTO = :CARGA, "
                   "ORDEM_ENTREGA = :ENTREGA, USUARIO_INCLUSAO_ROMANEIO = 'NORVA', DATA_INCLUSAO_ROMANEIO = :DATA, "
                   "ROTA_MONITORAMENTO_ID = :ROTA, ROTA_MONITORAMENTO_POI = :POI "
                   "WHERE SEQUENCIAL_PEDIDO = :PEDIDO");

    // Parallel to c.companies, so the index that weighted returns can be used directly on that
    // list.
    std::vector<double> companyWeights;
    for (const auto& co : c.companies) companyWeights.push_back(co.weight);
    // A company's number starts at 0 when first looked up and is raised before use, so each
    // company counts its own orders from 1, whatever the global order id.
    std::map<int, std::int64_t> orderNumber;
    std::set<std::int64_t> visilogCustomers;
    // Each counter holds the next free key. They live outside the day loop because the keys run on
    // across days and companies.
    std::int64_t orderId = 100001, itemId = 1, sentId = 1, customerSentId = 1, importId = 1, manifestId = 1,
                 linkId = 1, inconsistencyId = 1, lotId = 1, invoiceId = 1, tripId = 1, expenseId = 1;
    bool refusalShown = false;

    for (int day = 60; day >= 0; --day) {
        // The difference of two running totals, so rounding never loses an order and the days add
        // up to total. For 100 orders day 60 gets 1, day 59 gets 3 - 1 = 2, and day 0 gets 100 -
        // 98 = 2. The 64-bit product avoids an overflow with a large total.
        const int count = static_cast<int>(static_cast<std::int64_t>(total) * (61 - day) / 61 -
                                           static_cast<std::int64_t>(total) * (60 - day) / 61);
        const DateTime dayStart = c.today.addDays(-day);
        std::map<int, std::vector<Placed>> routed;    // company -> orders the planner routed
        // Read later only for layout 2, and only when that company also has a routed order on the
        // same day, since otherwise no import is written.
        std::map<int, std::vector<std::int64_t>> cancelledOfDay;
        for (int k = 0; k < count; ++k) {
            const Company& co = c.companies[r.weighted(companyWeights)];
            const Customer& cu = c.customers[r.next() % c.customers.size()];
            DateTime emission = dayStart.addSeconds(r.between(7 * 3600, 18 * 3600));
            // On the current day the drawn hour may still lie ahead, so it is capped at the
            // present moment.
            if (emission > c.now) emission = c.now;
            DateTime delivery = dayStart.addDays(r.between(1, 3));
            if (r.chance(0.03)) delivery = delivery.addSeconds(14 * 3600); // a delivery window in the afternoon
            const char* situations[] = {"L", "P", "F", "C", "R"};
            const std::string situation = situations[r.weighted({0.78, 0.08, 0.06, 0.05, 0.03})];
            const char* registry[] = {"", "N", "H", "B"};
            // The empty choice, 70 percent of the orders, is written as null further down.
            const std::string sintegra = registry[r.weighted({0.7, 0.1, 0.15, 0.05})];
            // Only layouts 2 to 5 have a planner's answer, and the lookup of import names below
            // relies on that range. Orders younger than 12 days stay unrouted, which leaves some
            // open for planning. The random draw stands last, so it is made just for orders that
            // pass the other tests.
            const bool routedOrder = co.layout >= 2 && co.layout <= 5 && situation == "L" && sintegra != "B" &&
                                     day >= 12 && r.chance(0.55);
            // A routed order must have been sent first, so it counts as sent without a further
            // draw. Others are sent in 30 percent of the cases once they are four days old, but
            // not in situations P and R.
            const bool sentOrder = routedOrder || (situation != "P" && situation != "R" && day >= 4 && r.chance(0.3));

            // Items: unit and weight items, labelled and not, shipped and not.
            const bool allLabelled = r.chance(0.04);
            const int itemCount = static_cast<int>(r.between(1, 9));
            std::vector<Item> items;
            double itemsTotal = 0;
            for (int i = 0; i < itemCount; ++i) {
                const Product& p = c.products[r.next() % c.products.size()];
                Item it{&p, 0, {}, {}, {}, {}, {}, false, round2(p.price * r.real(0.95, 1.05))};
                it.quantity = p.unitItem ? static_cast<double>(r.between(1, 40)) : round3(r.real(0.5, 300));
                if (!p.unitItem && p.pieceWeight > 0) it.pieceWeight = round3(p.pieceWeight);
                // Routed orders at least 20 days old are shipped item by item with a 90 percent
                // chance, so a manifest can hold partly shipped orders. The second draw marks
                // about 5 percent of the remaining items as shipped too.
                it.shipped = (routedOrder && day >= 20 && r.chance(0.9)) || r.chance(0.05);
                if (it.shipped) {
                    const std::size_t q = r.weighted({0.8, 0.1, 0.1});
                    // Besides the full quantity, a tenth of the shipped items get 0 and a tenth
                    // null, the two cases that itemValue replaces by the ordered quantity.
                    it.shippedQuantity = q == 0 ? Value(it.quantity) : q == 1 ? Value(0) : Value();
                    // Scales vary: a weight item differs by up to 3 percent from the order. A unit
                    // item valued by kilogram gets its nominal weight within 5 percent, so 12
                    // units of 2 kg weigh 22.8 to 25.2 kg. Other unit items keep a null weight.
                    if (!p.unitItem) it.weighedQuantity = round3(it.quantity * r.real(0.97, 1.03));
                    else if (p.weightUnitKg) it.weighedQuantity = round3(it.quantity * p.netWeight * r.real(0.95, 1.05));
                    const char* modes[] = {"N", "B", ""};
                    const std::string mode = modes[r.weighted({0.6, 0.2, 0.2})];
                    if (!mode.empty()) it.mode = mode;
                }
                // itemId has not moved yet, so itemId + i is the key this item will get when it is
                // written: with itemId at 40, the item at i = 2 is labelled ROT42 and stored as
                // 42.
                if (allLabelled || r.chance(0.15)) it.label = "ROT" + std::to_string(itemId + i);
                // Each item is rounded before it is added, so the order value equals the sum of
                // the rounded item values.
                itemsTotal += round2(itemValue(it));
                items.push_back(it);
            }

            const std::int64_t id = orderId++;
            const std::int64_t number = ++orderNumber[co.code];
            const bool withHours = r.chance(0.5);
            // Starts between 480 and 780 in steps of 30; the end lies 10 to 45 beyond. Both
            // columns are filled or null together, as withHours decides for the pair.
            const std::int64_t start = 480 + 30 * r.between(0, 10);
            order.row({id, number, co.code, cu.code,
                       r.chance(0.03) ? Value(c.customers[r.next() % c.customers.size()].code) : Value(),
                       !cu.places.empty() && r.chance(0.6) ? Value(r.pick(cu.places)) : Value(),
                       r.pick(c.representatives), c.categories[r.weighted(c.categoryWeights)],
                       r.chance(0.85) ? Value(r.pick(c.regions)) : Value(), situation, situation == "P" ? 0 : 1,
                       sintegra.empty() ? Value() : Value(sintegra), emission.toIso(), delivery.toIso(),
                       r.chance(0.9) ? Value(delivery.startOfDay().addDays(-r.between(0, 1)).toIso()) : Value(),
                       withHours ? Value(start) : Value(), withHours ? Value(start + r.between(10, 45)) : Value(),
                       r.chance(0.35) ? Value(r.pick(kNotes)) : Value(), round2(itemsTotal)});
            // Must be taken before the loop below advances itemId, or the lot would be attached to
            // another order's item.
            const std::int64_t firstItem = itemId;
            for (const auto& it : items) {
                item.row({itemId++, id, it.product->id, it.quantity, it.shippedQuantity, it.weighedQuantity,
                          it.unitPrice, it.product->unitItem ? "U" : "K", it.pieceWeight, it.shipped ? 1 : 0, it.mode,
                          it.label});
                ++c.summary.items;
            }
            ++c.summary.orders;
            if (situation == "C") cancelledOfDay[co.code].push_back(id);

            if (sentOrder) {
                const DateTime when = dayStart.addDays(1);
                std::string file;
                const std::string folder = exportFolder(s).string() + "/" + std::to_string(co.code) + "/";
                const std::string date = when.toBrazilianDate();
                std::string dashed = date;
                // The date is used inside a file name below the export folder, where its slashes
                // would be read as directories.
                for (auto& ch : dashed)
                    if (ch == '/') ch = '-';
                // Cuts day, month and year out of the dd/mm/yyyy text: 05/03/2025 becomes
                // 05032025_080000.
                std::string stamp = date.substr(0, 2) + date.substr(3, 2) + date.substr(6, 4) + "_080000";
                // Layouts 1 and 2 record a bare name, 5 and the default a full path in the
                // company's folder, and 4 the word API instead of a file.
                switch (co.layout) {
                case 1: file = "PED" + stamp + ".txt"; break;
                case 2: file = "PED" + stamp + ".xls"; break;
                case 4: file = "API"; break;
                case 5: file = folder + "Pedido-" + dashed + ".txt"; break;
                default: file = folder + "REMESSA_PEDIDO-" + dashed + ".txt";
                }
                sent.row({sentId++, id, situation, "E", file});
                // The second part of the result of insert is true just the first time a customer
                // is seen, so a customer gets one row over the whole period, however many orders
                // were sent.
                if (co.layout == 2 && visilogCustomers.insert(cu.code).second)
                    sentCustomer.row({customerSentId++, cu.code, r.chance(0.9) ? "E" : "P",
                                      "CLI" + stamp + ".xls"});
            }
            if (routedOrder) routed[co.code].push_back({id, cu.code, firstItem});
        }

        // The planner's answer, imported the next morning: one import per
        // company, one manifest per route.
        for (auto& [companyCode, placed] : routed) {
            // A copy: clang 14 does not let a lambda capture a structured binding.
            const auto code = companyCode;
            // The search cannot come up empty, because the keys of routed were taken from these
            // same companies.
            const Company& co = *std::find_if(c.companies.begin(), c.companies.end(),
                                              [&](const Company& x) { return x.code == code; });
            const std::int64_t importNo = importId++;
            const DateTime importedAt = dayStart.addDays(1).addSeconds(7 * 3600 + r.between(0, 3600));
            std::string fileText;
            const int age = day;
            std::vector<std::int64_t> importManifests;
            std::size_t next = 0;
            while (next < placed.size()) {
                // Takes 6 to 14 orders, or whatever is left for the last manifest: 20 orders may
                // split into 14 and 6. It is at least 1 inside the loop, so next always moves on.
                const std::size_t size = std::min<std::size_t>(placed.size() - next, static_cast<std::size_t>(r.between(6, 14)));
                const std::int64_t m = manifestId++;
                importManifests.push_back(m);
                const Vehicle& v = r.pick(c.activeVehicles);
                const double km = round2(r.real(40, 380));
                // Zero means no toll, and the test further down uses it to skip the trip and its
                // expense.
                const double toll = co.layout == 3 && r.chance(0.7) ? round2(r.real(5, 90)) : 0;
                const bool crossDocking = co.code == 1 && r.chance(0.3);
                const char* transport = co.layout == 2 ? "TE" : "PR";
                const std::string polyline = co.layout == 3 ? routeLine(c, placed, next, size, crossDocking, m) : "";
                // What a manifest carries depends on the layout. Layout 2 stores the plate but
                // leaves freight mode, freight and toll null; layout 3 adds the route line; layout
                // 4 adds the import's number and an external id. The import row itself is written
                // after its manifests, so its number is fixed beforehand.
                manifest.row({m, co.code, importedAt.toIso(), importedAt.toIso(),
                              "0" + std::to_string(r.between(5, 9)) + ":" + (r.chance(0.5) ? "00" : "30"),
                              Value(), 0, 0, 0, 0, 0, km, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, transport, "L",
                              co.layout == 2 ? Value() : Value("1"), co.layout == 2 ? Value() : Value("E"), "NORVA",
                              v.code, co.layout == 2 ? Value(v.plate) : Value(), r.between(1, 8),
                              co.layout == 2 ? Value() : Value(toll),
                              co.layout == 3 ? Value(polyline) : Value(),
                              crossDocking ? 1 : 0, co.layout == 4 ? Value(importNo) : Value(),
                              co.layout == 4 ? Value("RVX-" + r.digits(8)) : Value()});
                ++c.summary.manifests;
                if (co.layout == 3) {
                    char header[128];
                    // A fixed 90-character record, well within the buffer. The plate is padded or
                    // cut to 8 characters, which a plate with a hyphen fills exactly, and the
                    // number of stops takes two digits.
                    std::snprintf(header, sizeof header, "HEADER %-8.8s%9s%02d%49s%8.2f%7.2f", v.plate.c_str(), "",
                                  static_cast<int>(size % 100), "", km, toll);
                    fileText += std::string(header) + "\r\n";
                    fileText += pad("POLY", 16) + polyline + "\r\n";
                }
                // Age decides the stage: below 20 days a manifest is only planned, from 20 to 39
                // loading has started for about half, and from 40 on all are invoiced. The two
                // flags are never both true.
                const bool loadingStarted = age >= 20 && age < 40 && r.chance(0.5);
                const bool invoiced = age >= 40;
                for (std::size_t j = 0; j < size; ++j) {
                    const Placed& p = placed[next + j];
                    const auto loading = static_cast<std::int64_t>(j + 1);
                    // With three orders, loading 1, 2, 3 becomes delivery 3, 2, 1. This is the
                    // one-based form of the index in routeLine, so the drawn line and the stored
                    // order agree.
                    const auto deliveryOrder = crossDocking ? loading : static_cast<std::int64_t>(size - j);
                    link.row({linkId++, importNo, co.code, v.plate, loading, p.order,
                              co.layout == 2 ? Value(std::to_string(m % 1000)) : Value()});
                    // Attaches the order to its manifest. ROTA and POI are bound to null for
                    // layouts other than 3, so all the parameters get a value in each round, and
                    // reset then readies the statement for the next order.
                    place.bind("ROMANEIO", m).bind("CARGA", loading).bind("ENTREGA", deliveryOrder);
                    place.bind("DATA", importedAt.toIso()).bind("PEDIDO", p.order);
                    place.bind("ROTA", co.layout == 3 ? Value("RT-" + std::to_string(m)) : Value());
                    place.bind("POI", co.layout == 3 ? Value("POI-" + std::to_string(p.customer)) : Value());
                    place.execute();
                    place.reset();
                    if (loadingStarted || invoiced)
                        lot.row({lotId++, p.firstItem, "L" + r.digits(6), 1, importedAt.addDays(1).toIso()});
                    if (invoiced) {
                        // One number serves as the key of both invoices and as the link between
                        // them, and the printed number is derived from it: invoice 7 becomes
                        // 50007.
                        const std::int64_t n = invoiceId++;
                        const double weight = round2(r.real(20, 900));
                        invoice.row({n, co.code, p.order, m, 50000 + n, "1", importedAt.addDays(1).toIso(), "PR",
                                     round2(weight * 1.04), weight, round2(r.real(150, 9000)), r.between(1, 60), "A"});
                        eInvoice.row({n, co.code, n, p.order, 50000 + n, "1", importedAt.addDays(1).toIso(),
                                      round2(r.real(150, 9000)), "A"});
                    }
                    // Layout 3 writes fixed columns through pad, where a changed width moves all
                    // that follows; layout 5 writes fields split by semicolons. The other layouts
                    // leave the text empty, and the import then stores null as its file.
                    if (co.layout == 3)
                        fileText += pad("", 7) + pad(v.plate, 8) + " " + pad(std::to_string(loading), 3, true) +
                                    pad(std::to_string(p.customer), 15, true) + pad("", 9) +
                                    pad(std::to_string(p.order), 15, true) + pad("", 3) + pad("-25.4284", 10) + " " +
                                    pad("-49.2733", 10) + "\r\n";
                    else if (co.layout == 5)
                        fileText += v.plate + ";" + number(km, 1) + ";" + std::to_string(loading) + ";" +
                                    dayStart.addDays(1).toIsoDate() + ";" + std::to_string(p.order) + ";" +
                                    std::to_string(m) + "\r\n";
                }
                if (toll > 0) {
                    const std::int64_t control = tripId++;
                    // The trip takes over the manifest's vehicle, distance and number of stops,
                    // and the expense below points to it through control. Type 1 and group 1 there
                    // are the toll entries written by loadFleet.
                    trip.row({control, v.code, r.between(1, 5), dayStart.addDays(1).toIso(), dayStart.addDays(1).toIso(),
                              static_cast<std::int64_t>(size), 0, km, m, 1});
                    expense.row({expenseId++, control, 1, dayStart.addDays(1).toIso(), toll, 1, "A", co.code, "A",
                                 importedAt.toIso(), "NORVA"});
                }
                next += size;
            }
            // A Visilog import records the orders it could not place.
            if (co.layout == 2)
                for (auto cancelled : cancelledOfDay[co.code])
                    inconsistency.row({inconsistencyId++, importManifests.front(), cancelled,
                                       "O pedido está cancelado ou reprovado.", co.code, importedAt.startOfDay().toIso(),
                                       "XYZ-0000"});
            Value reason;
            // Just one import in the whole demo carries the refusal text. The age limit matches
            // the one for invoicing, so the manifest it names really has been invoiced.
            if (age >= 40 && !refusalShown) {
                reason = "A rota não pode ser desfeita:\r\nRomaneio(s) " + std::to_string(importManifests.front()) +
                         " já faturado(s).";
                refusalShown = true;
            }
            // Indexed by the layout. The blanks at 3 and 5 are replaced just below by names with
            // the date, and 0 and 1 do not occur because such orders are not routed.
            const char* names[] = {"", "", "WSVisilog.txt", "", "Retorno Integração RAVEX", ""};
            std::string name = names[co.layout];
            if (co.layout == 3) name = "ROTAS_PATHFIND_" + dayStart.addDays(1).toIsoDate() + ".txt";
            if (co.layout == 5) name = "Roadnet_" + dayStart.addDays(1).toIsoDate() + ".txt";
            import.row({importNo, co.code, importedAt.toIso(), name, "F",
                        fileText.empty() ? Value() : Value(Blob{fileText}), reason});
            ++c.summary.imports;
        }
    }

    // Runs after all rows are written, when each counter stands one past the last key used;
    // records added later through these sequences then do not collide with the demo's own.
    startSequence(c, "NORVA_VEN.SQ_PEDIDO", orderId);
    startSequence(c, "NORVA_VEN.SQ_ITEM_PEDIDO", itemId);
    startSequence(c, "NORVA_VEN.SQ_PEDIDO_INTEGRACAO", sentId);
    startSequence(c, "NORVA_VEN.SQ_CLIENTE_INTEGRACAO", customerSentId);
    startSequence(c, "NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR", importId);
    startSequence(c, "NORVA_VEN.SQ_ROMANEIO", manifestId);
    startSequence(c, "NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO", linkId);
    startSequence(c, "NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON", inconsistencyId);
    startSequence(c, "NORVA_FRO.SQ_LANCAMENTO_DESPESA", tripId);
    startSequence(c, "NORVA_FRO.SQ_ITEM_LANCAMENTO_DESPESA", expenseId);
}

} // namespace db::demo
