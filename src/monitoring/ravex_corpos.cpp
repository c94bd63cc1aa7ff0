/*
 * Turns query rows into the JSON texts of the trip, delivery, invoice and invoice item requests.
 * Each builder reads one row through local helpers: col for plain text, decimal or pontoDecimal
 * for numbers whose comma must become a point. The ordered JSON type writes keys in the order they
 * are assigned, so moving an assignment changes the text sent. Nothing is kept between calls. dump
 * throws on text that is not valid UTF-8, so column texts must arrive in that encoding.
 */
#include "monitoring/ravex_corpos.h"

#include <nlohmann/json.hpp>

namespace monitoring::ravex {
namespace {

using Json = nlohmann::ordered_json;

} // namespace

std::string dataHoraIsoZ(const db::Value& v) {
    // Null is answered first because iso8601 also gives nothing for it, and it would then fall
    // through to asString like a text that is no date.
    if (v.isNull()) return {};
    if (auto iso = iso8601(v)) return *iso;
    return v.asString();
}

// The inner call picks the overload taking a string, which changes only the first comma: "12,50"
// becomes "12.50", and "12.50" stays as it is.
std::string pontoDecimal(const db::Value& v) { return v.isNull() ? std::string() : pontoDecimal(v.asString()); }

std::string texto(const db::DataSet& d, std::size_t linha, const char* coluna) {
    // A row past the end or a column the query lacks gives "" just as a null does, so a misspelt
    // column name shows up only as an empty value in the body.
    if (linha >= d.size() || !d.hasColumn(coluna)) return {};
    const db::Value& v = d.at(linha, coluna);
    return v.isNull() ? std::string() : v.asString();
}

std::string corpoViagemFaturada(const db::DataSet& viagem, std::size_t linha, const db::DateTime& servidor) {
    auto col = [&](const char* c) { return texto(viagem, linha, c); };
    // Repeats the row and column checks of texto, because at is called directly here and the trip
    // may come as an empty data set.
    auto decimal = [&](const char* c) {
        return linha < viagem.size() && viagem.hasColumn(c) ? pontoDecimal(viagem.at(linha, c)) : std::string();
    };
    Json j;
    j["identificador"] = col("IDENTIFICADOR");
    j["estimativaInicio"] = iso8601(servidor);
    // The end is the start plus one day at the same time: a server time of 2024-03-31 08:00:00
    // gives "2024-03-31T08:00:00.000Z" and "2024-04-01T08:00:00.000Z".
    j["estimativaFim"] = iso8601(servidor.addDays(1));
    j["temperaturaMinima"] = col("TEMPERATURAMINIMA");
    j["temperaturaMaxima"] = col("TEMPERATURAMAXIMA");
    j["produto"] = "";
    j["observacoes"] = "";
    j["tipo"] = col("TIPO");
    j["pesoBrutoTotal"] = decimal("PESOBRUTOTOTAL");
    j["pesoLiquidoTotal"] = decimal("PESOLIQUIDOTOTAL");
    j["valor"] = decimal("VALOR");
    j["numeroOrdemCarregamento"] = "";
    j["kmEstimado"] = col("KMESTIMADO");
    j["quantidadeCaixas"] = col("QUANTIDADECAIXAS");
    j["possuiOrdemEspecial"] = false;
    j["divisaoEmpresarial"] = col("DIVISAOEMPRESARIAL");
    j["computarIndicador"] = true;
    j["origemId"] = col("ORIGEMID");
    j["destinoId"] = col("DESTINOID");
    j["tabelaFreteId"] = col("TABELAFRETEID");
    j["motoristaId"] = col("MOTORISTAID");
    j["embarcadorId"] = col("ID_EMBARCADOR_RAVEX");
    j["unidadeId"] = col("UNIDADEID");
    j["cooperativaId"] = col("COOPERATIVAID");
    j["transportadoraId"] = col("TRANSPORTADORAID");
    j["veiculoId"] = col("VEICULOID");
    j["viagemPlanejadaId"] = col("VIAGEMPLANEJADAID");
    j["projetoId"] = col("PROJETOID");
    return j.dump();
}

std::string corpoEntrega(const db::DataSet& d, std::size_t linha) {
    auto col = [&](const char* c) { return texto(d, linha, c); };
    Json j;
    j["sequencia"] = col("SEQUENCIA");
    j["quantidadeEstimadaNotasFiscais"] = col("QUANTIDADEESTIMADANOTASFISCAIS");
    j["latitude"] = col("LATITUDE");
    j["longitude"] = col("LONGITUDE");
    j["dataEstimadaInicioEntrega"] = nullptr;
    j["dataEstimadaFimEntrega"] = nullptr;
    // The weights are read without the checks texto makes, so linha must be an existing row and
    // the query must have both weight columns.
    j["pesoBruto"] = pontoDecimal(d.at(linha, "PESO_BRUTO"));
    j["pesoLiquido"] = pontoDecimal(d.at(linha, "PESO_LIQUIDO"));
    j["cubagem"] = 0;
    j["tipoCliente"] = col("TIPOCLIENTE");
    j["cidade"] = col("CIDADE");
    j["bairro"] = col("BAIRRO");
    j["pontoReferenciaId"] = col("PONTOREFERENCIAID");
    j["agendamentoDataHora"] = nullptr;
    return j.dump();
}

std::string corpoNotaFiscal(const db::DataSet& d, std::size_t linha) {
    auto col = [&](const char* c) { return texto(d, linha, c); };
    // Reads the row directly, so the caller must pass an existing row; only the columns read
    // through col may be absent.
    auto decimal = [&](const char* c) { return pontoDecimal(d.at(linha, c)); };
    Json j;
    j["sequencia"] = col("SEQUENCIA");
    j["numero"] = col("NUMERO");
    j["serie"] = col("SERIE");
    j["tipoOperacao"] = col("TIPOOCORRENCIA");
    j["estimativaInicio"] = nullptr;
    j["estimativaFim"] = nullptr;
    j["pesoBruto"] = decimal("PESOBRUTO");
    j["pesoLiquido"] = decimal("PESOLIQUIDO");
    j["cubagem"] = 0;
    j["valor"] = decimal("VALOR");
    j["quantidadeCaixas"] = decimal("QUANTIDADECAIXAS");
    j["observacoes"] = nullptr;
    j["numeroOrdem"] = nullptr;
    j["ordemEspecial"] = false;
    // The three CT-e keys go together or not at all. With a null, empty or absent number they are
    // left out of the body, and the CT-e date and value columns are not read.
    if (!col("NUMEROCTE").empty()) {
        j["numeroCte"] = col("NUMEROCTE");
        j["dataEmissaoCte"] = dataHoraIsoZ(d.at(linha, "DATAEMISSAOCTE"));
        j["valorCte"] = decimal("VALORCTE");
    }
    j["remetenteId"] = col("REMETENDEID");
    j["quantidadeEstimadaItens"] = decimal("QUANTIDADEESTIMADAITENS");
    j["gerenteId"] = 0;
    j["supervisorId"] = 0;
    j["vendedorId"] = 0;
    j["numeroPedido"] = col("NUMEROPEDIDO");
    return j.dump();
}

std::string corpoItemNotaFiscal(const db::DataSet& d, std::size_t linha) {
    auto col = [&](const char* c) { return texto(d, linha, c); };
    // As for the invoice, linha must exist and the query must have each column read through this
    // helper.
    auto decimal = [&](const char* c) { return pontoDecimal(d.at(linha, c)); };
    Json j;
    j["sequencia"] = col("SEQUENCIA");
    j["referenciaItem"] = col("REFERENCIAITEM");
    j["descricaoItem"] = col("DESCRICAOITEM");
    j["unidade"] = col("UNIDADE");
    j["valorUnitario"] = decimal("VALORUNITARIO");
    j["quantidade"] = decimal("QUANTIDADE");
    j["pesoBruto"] = decimal("PESOBRUTO");
    j["pesoLiquido"] = decimal("PESOLIQUIDO");
    j["prioridade"] = col("PRIORIDADE");
    j["validoAte"] = nullptr;
    j["dataFabricacao"] = nullptr;
    j["produtoId"] = col("PRODUTOID");
    return j.dump();
}

} // namespace monitoring::ravex
