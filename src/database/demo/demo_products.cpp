// Product families and groups, materials and products: unit items (boxes,
// pieces), items sold by weight, unit items valued by the kilogram.
#include <cmath>

#include "database/demo/demo_internal.h"

namespace db::demo {
namespace {

// Groups and products are two separate lists with no link between them. loadProducts deals
// products out to groups by position, so a family needs at least one group or the modulo there
// divides by zero.
struct Family {
    int code;
    const char* name;
    std::vector<const char*> groups;
    std::vector<const char*> products;
};

// Built once, on the first call. The order of the entries matters: group, line and product codes
// come from positions, and the random draws follow the same order, so an insertion changes the
// data of everything after it.
const std::vector<Family>& families() {
    static const std::vector<Family> f{
        {1, "Laticínios", {"Queijos", "Iogurtes", "Manteigas", "Requeijão"},
         {"Queijo Mussarela", "Queijo Prato", "Queijo Minas Frescal", "Iogurte Natural", "Manteiga com Sal",
          "Requeijão Cremoso", "Creme de Leite", "Doce de Leite"}},
        {2, "Carnes Bovinas", {"Cortes Nobres", "Cortes Dianteiros", "Miúdos"},
         {"Picanha Maturada", "Contrafilé", "Alcatra", "Acém", "Costela Gaúcha", "Fígado Bovino", "Patinho Moído"}},
        {3, "Carnes Suínas", {"Cortes Suínos", "Defumados"},
         {"Lombo Suíno", "Pernil sem Osso", "Costelinha Suína", "Bacon Defumado", "Panceta"}},
        {4, "Aves", {"Frango Inteiro", "Cortes de Frango", "Peru"},
         {"Frango Congelado", "Coxa e Sobrecoxa", "Filé de Peito", "Asa de Frango", "Peito de Peru"}},
        {5, "Embutidos", {"Linguiças", "Salsichas", "Frios Fatiados"},
         {"Linguiça Toscana", "Linguiça Calabresa", "Salsicha Hot Dog", "Presunto Cozido", "Mortadela Defumada",
          "Salame Italiano"}},
        {6, "Congelados", {"Pratos Prontos", "Pão de Queijo", "Vegetais"},
         {"Lasanha Bolonhesa", "Pão de Queijo Mineiro", "Brócolis Congelado", "Hambúrguer Bovino", "Empanado de Frango"}},
        {7, "Doces", {"Chocolates", "Balas e Confeitos", "Sazonais (fora de linha)"},
         {"Chocolate ao Leite", "Paçoca", "Pé de Moleque", "Goiabada Cascão", "Bombom Sortido"}},
    };
    return f;
}

} // namespace

void loadProducts(Context& c) {
    Session& s = c.session;
    Random& r = c.rng;
    Insert family(s, "NORVA_MAT.FAMILIA", {"CODIGO_FAMILIA", "DESCRICAO"});
    Insert group(s, "NORVA_MAT.GRUPO", {"CODIGO_GRUPO", "CODIGO_FAMILIA", "DESCRICAO", "ATIVO"});
    Insert material(s, "NORVA_MAT.MATERIAL", {"CODIGO_MATERIAL", "DESCRICAO", "CODIGO_FAMILIA", "CODIGO_GRUPO"});
    Insert product(s, "NORVA_VEN.PRODUTO",
                   {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "CODIGO_MATERIAL", "SEQUENCIAL_LINHA",
                    "QUANTIDADE_CAIXA", "PESO_BRUTO", "PESO_LIQUIDO", "CODIGO_UNIDADE_MEDIDA", "CODIGO_UNIDADE_PESO",
                    "UNIDADE_MEDIDA_INDEA", "TIPO_CLASSIFICACAO", "PRECO_VENDA", "SITUACAO"});
    // These texts are compared literally below to choose weight, unit and box quantity. A renamed
    // pack would silently take the last branch of the net weight and the unit UN.
    const char* packs[] = {"Caixa 12 un", "Pacote 1 kg", "Peça", "Bandeja 500 g", "Granel", "Caixa 6 un"};
    // One number serves as both the product key and the material code, so each product has a
    // material of its own.
    std::int64_t productId = 1;
    for (const auto& f : families()) {
        family.row({f.code, f.name});
        for (std::size_t g = 0; g < f.groups.size(); ++g) {
            // Family 7's third group gets 73. Ten groups fit in a family; an eleventh would take
            // the first code of the family numbered one higher.
            const int groupCode = f.code * 10 + static_cast<int>(g) + 1;
            // A discontinued group shows how inactive groups stay off the list.
            const bool active = std::string(f.groups[g]).find("fora de linha") == std::string::npos;
            group.row({groupCode, f.code, f.groups[g], active ? 1 : 0});
        }
        for (std::size_t p = 0; p < f.products.size(); ++p) {
            for (const char* pack : packs) {
                // Skips about 45% of the product and pack combinations. A skipped one uses a
                // single draw and no product number, so the keys stay consecutive.
                if (r.chance(0.45)) continue;
                // Must match the group numbering above. Products go round the groups in turn: with
                // four groups, the eighth product of family 1 (p = 7) falls in 7 % 4 = 3, group
                // 14.
                const int groupCode = f.code * 10 + static_cast<int>(p % f.groups.size()) + 1;
                const std::string name = std::string(f.products[p]) + " " + pack;
                const std::string packName = pack;
                // Bulk is always sold by weight, a piece half the time. The draw happens only for
                // pieces, because && stops early for the other packs.
                const bool byWeight = packName == "Granel" || (packName == "Peça" && r.chance(0.5));
                const bool unitKg = !byWeight && packName == "Peça";
                // Goods sold by weight count as 1 kg. The final range is reached only by pieces
                // sold as units.
                const double net = byWeight ? 1.0 : packName == "Caixa 12 un" ? r.real(4, 14)
                                                  : packName == "Caixa 6 un"  ? r.real(2, 7)
                                                  : packName == "Pacote 1 kg" ? 1.0
                                                  : packName == "Bandeja 500 g" ? 0.5
                                                                                : r.real(2.5, 6);
                const double piece = byWeight && r.chance(0.6) ? r.real(1.5, 12.0) : 0.0;
                const double price = byWeight || unitKg ? r.real(12, 95) : r.real(8, 180);
                // The weight test comes first because a piece may be either KG or PC. UN is left
                // for packets and trays.
                const std::string unit = byWeight ? "KG" : packName.rfind("Caixa", 0) == 0 ? "CX" : unitKg ? "PC" : "UN";
                material.row({productId, name, f.code, groupCode});
                // SITUACAO is 1 for an inactive product, the reverse of ATIVO on the groups, where
                // 1 means active.
                const bool inactive = r.chance(0.04);
                product.row({productId, std::to_string(10000 + productId * 7), name, productId,
                             f.code * 100 + static_cast<int>(p), packName.rfind("Caixa", 0) == 0 ? 12 : 1,
                             std::round(net * 1.04 * 1000) / 1000, std::round(net * 1000) / 1000, unit,
                             byWeight || unitKg ? Value("KG") : Value(), unit,
                             f.code == 6 ? Value("CCO") : Value("NOR"), std::round(price * 100) / 100,
                             inactive ? 1 : 0});
                // Inactive products are written and counted but kept off this list, so its ids can
                // have gaps. Weight and price are rounded exactly as in the row, so that both hold
                // the same figures.
                if (!inactive)
                    c.products.push_back({productId, !byWeight, unitKg, std::round(net * 1000) / 1000, piece,
                                          std::round(price * 100) / 100});
                ++productId;
                ++c.summary.products;
            }
        }
    }
}

} // namespace db::demo
