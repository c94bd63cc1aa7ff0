/*
 * Turns the rows of a trip, its vehicle, driver, places and freight documents into the JSON text
 * sent to insert the trip. documentoViagem walks the trip rows and assembles each one from the
 * small builders above it, which map missing data to empty text. The clock and the UTC offset
 * arrive in DadosViagem, so the same input gives the same document; deslocamentoUtcLocal computes
 * such an offset from a local time. Ordered JSON keeps the keys in the order they are assigned, so
 * moving an assignment changes the output.
 */
#include "monitoring/trafegus_documento.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <nlohmann/json.hpp>

namespace monitoring::trafegus {
namespace {

using Json = nlohmann::ordered_json;

// A row past the end, an absent column and a null all give empty text, so the builders can ask for
// row 0 of an empty result.
std::string texto(const db::DataSet& d, std::size_t linha, const char* coluna) {
    if (linha >= d.size() || !d.hasColumn(coluna)) return {};
    const db::Value& v = d.at(linha, coluna);
    return v.isNull() ? std::string() : v.asString();
}

// Two decimals with a decimal point, whatever the machine's locale.
std::string duasCasas(const db::Value& v) {
    char buf[64];
    // snprintf takes the decimal separator from the current locale, hence the comma replacement
    // below. 1234.5 becomes "1234.50", and a null or non-numeric value becomes "0.00".
    std::snprintf(buf, sizeof buf, "%.2f", v.tryDouble().value_or(0.0));
    std::string r = buf;
    for (char& c : r)
        if (c == ',') c = '.';
    return r;
}

Json conhecimentos(const std::vector<Conhecimento>& ctes) {
    Json lista = Json::array();
    for (const Conhecimento& c : ctes) {
        Json cte;
        cte["vlco_numero"] = c.numero;
        cte["vlco_valor"] = c.valor;
        // Created as an array so that a document without invoices carries [] rather than null.
        Json notas = Json::array();
        for (std::size_t i = 0; i < c.notas.size(); ++i) {
            Json nf;
            nf["vnfi_numero"] = texto(c.notas, i, "VNFI_NUMERO");
            nf["vnfi_pedido"] = texto(c.notas, i, "VNFI_PEDIDO");
            nf["vnfi_valor"] = texto(c.notas, i, "VNFI_VALOR");
            notas.push_back(std::move(nf));
        }
        cte["notas_fiscais"] = std::move(notas);
        lista.push_back(std::move(cte));
    }
    return lista;
}

// The eleven address keys every place of the trip carries.
Json endereco(const std::string& descricao, const std::string& logradouro, const std::string& cep,
              const std::string& numero, const std::string& bairro, const std::string& cidade,
              const std::string& estado, const std::string& latitude, const std::string& longitude) {
    Json o;
    o["vloc_descricao"] = descricao;
    o["logradouro"] = logradouro;
    o["complemento"] = "";
    o["cep"] = cep;
    o["numero"] = numero;
    o["bairro"] = bairro;
    o["cida_descricao_ibge"] = cidade;
    o["sigla_estado"] = estado;
    o["pais"] = "";
    o["refe_latitude"] = latitude;
    o["refe_longitude"] = longitude;
    return o;
}

// Fits the result sets of the stops and the destination. The origin's query names its city, state
// and coordinate columns differently, so documentoViagem calls endereco directly for it.
Json local(const db::DataSet& d, std::size_t i) {
    return endereco(texto(d, i, "NOME_FANTASIA"), texto(d, i, "ENDERECO"), texto(d, i, "CEP"), texto(d, i, "NUMERO"),
                    texto(d, i, "BAIRRO"), texto(d, i, "CODIGO_MUNICIPIO_IBGE"), texto(d, i, "ESTADO"),
                    texto(d, i, "LATITUDE"), texto(d, i, "LONGITUDE"));
}

} // namespace

// The offset is only written next to the time, not applied to it, so t must already be local to
// that offset. 08:10 with -180 ends in T08:10:00.000-03:00.
std::string dataHoraIso(const db::DateTime& t, int deslocamentoUtcMinutos) {
    const auto p = t.parts();
    // The sign is printed separately, so the split works on the absolute value: -210 gives 3 and
    // 30, hence -03:30, where dividing the negative number would put a sign on both parts.
    const int abs = std::abs(deslocamentoUtcMinutos);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.000%c%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second, deslocamentoUtcMinutos < 0 ? '-' : '+', abs / 60, abs % 60);
    return buf;
}

int deslocamentoUtcLocal(const db::DateTime& t) {
    const auto p = t.parts();
    std::tm local{};
    local.tm_year = p.year - 1900;
    local.tm_mon = p.month - 1;
    local.tm_mday = p.day;
    local.tm_hour = p.hour;
    local.tm_min = p.minute;
    local.tm_sec = p.second;
    // Lets mktime decide whether daylight saving applies on that date.
    local.tm_isdst = -1;
    const std::time_t instante = std::mktime(&local);
    std::tm utc{};
    gmtime_r(&instante, &utc);
    // Both conversions must use the same daylight-saving flag, or the result would be off by the
    // saving. At three hours behind UTC, local 12:00 is 15:00 UTC; reading 15:00 as local gives an
    // instant three hours later, so the difference is -10800 seconds, or -180 minutes.
    utc.tm_isdst = local.tm_isdst;
    // mktime reads the UTC fields as local time: the difference is the offset.
    const std::time_t comoLocal = std::mktime(&utc);
    return static_cast<int>(std::difftime(instante, comoLocal) / 60);
}

std::string documentoViagem(const DadosViagem& d) {
    Json viagens = Json::array();
    for (std::size_t i = 0; i < d.viagem.size(); ++i) {
        Json v;
        v["viag_codigo_externo"] = texto(d.viagem, i, "VIAG_CODIGO_EXTERNO");
        v["viag_ttra_codigo"] = texto(d.viagem, i, "VIAG_TTRA_CODIGO");
        v["viag_pgpg_codigo"] = texto(d.viagem, i, "VIAG_PGPG_CODIGO");
        v["documento_transportador"] = texto(d.viagem, i, "DOCUMENTO_TRANSPORTADOR");
        v["viag_valor_carga"] = duasCasas(d.viagem.at(i, "VIAG_VALOR_CARGA"));
        Json veiculos = Json::array();
        // Only the first vehicle is sent, and none leaves an empty array. The doubled braces build
        // an object with one key; a single pair would build an array of two strings.
        if (!d.veiculo.empty()) veiculos.push_back(Json{{"placa", texto(d.veiculo, 0, "PLACA")}});
        v["veiculos"] = std::move(veiculos);
        Json motoristas = Json::array();
        if (!d.motorista.empty()) motoristas.push_back(Json{{"cpf_moto", texto(d.motorista, 0, "CPF_MOTO")}});
        v["motoristas"] = std::move(motoristas);
        // The planned start is ten minutes after the given clock and the end a full day after it:
        // at 08:00 the trip runs from 08:10 to 08:00 the next day.
        v["viag_previsao_inicio"] = dataHoraIso(d.agora.addSeconds(600), d.deslocamentoUtcMinutos);
        v["viag_previsao_fim"] = dataHoraIso(d.agora.addSeconds(24 * 3600), d.deslocamentoUtcMinutos);
        v["coordenadas"] = d.coordenadas;
        v["origem"] = endereco(texto(d.origem, 0, "NOME_FANTASIA"), texto(d.origem, 0, "ENDERECO"),
                               texto(d.origem, 0, "CEP"), texto(d.origem, 0, "NUMERO"), texto(d.origem, 0, "BAIRRO"),
                               texto(d.origem, 0, "CIDADE"), texto(d.origem, 0, "UF"),
                               texto(d.origem, 0, "REFE_LATITUDE"), texto(d.origem, 0, "REFE_LONGITUDE"));
        Json locais = Json::array();
        for (std::size_t l = 0; l < d.locais.size(); ++l) {
            Json o = local(d.locais, l);
            const auto cliente = d.locais.at(l, "CODIGO_CLIENTE").tryInt();
            // A stop without a client code, or a caller that supplied no lookup function, keeps
            // its address and simply carries no freight documents.
            if (cliente && d.conhecimentosDoCliente) {
                const auto ctes = d.conhecimentosDoCliente(*cliente);
                // The key is left out when there are no documents, instead of being sent as an
                // empty array; the destination follows the same rule.
                if (!ctes.empty()) o["conhecimentos"] = conhecimentos(ctes);
            }
            locais.push_back(std::move(o));
        }
        v["locais"] = std::move(locais);
        Json destino = local(d.destino, 0);
        if (!d.conhecimentosDestino.empty()) destino["conhecimentos"] = conhecimentos(d.conhecimentosDestino);
        v["destino"] = std::move(destino);
        viagens.push_back(std::move(v));
    }
    Json raiz;
    raiz["viagem"] = std::move(viagens);
    // Indents by four spaces. dump throws when a text is not valid UTF-8, so the database texts
    // must already be in that encoding.
    return raiz.dump(4);
}

} // namespace monitoring::trafegus
