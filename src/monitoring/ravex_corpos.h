#pragma once
// The bodies the Ravex invoiced trip sends, built from the rows of its
// queries; pure, so each text can be checked key by key and in key order.
// Column values go as JSON strings holding the column's text (a null column
// as ""); the literal numbers, booleans and nulls of each body go as such.
#include <cstddef>
#include <string>

#include "database/dataset.h"
#include "database/value.h"
#include "monitoring/ravex_json.h"

namespace monitoring::ravex {

// A column as the bodies carry a date: a date or a date text as iso8601
// writes it; any other text as it is; null as "".
std::string dataHoraIsoZ(const db::Value& v);

// A column's text with its first decimal comma written as a point.
std::string pontoDecimal(const db::Value& v);

// The text of a column of a row ("" when null or absent).
std::string texto(const db::DataSet& d, std::size_t linha, const char* coluna);

// enviarViagemFaturada: the trip row of Q_ViagemFaturada (an empty data set
// gives every column as "") and the server's date.
std::string corpoViagemFaturada(const db::DataSet& viagem, std::size_t linha, const db::DateTime& servidor);
// enviarEntregas: a row of Q_Entregas.
std::string corpoEntrega(const db::DataSet& entregas, std::size_t linha);
// enviarNotasFiscais: a row of Q_NotasFiscais.
std::string corpoNotaFiscal(const db::DataSet& notas, std::size_t linha);
// enviarItensNotasFiscais: a row of Q_ItensNotasFiscais.
std::string corpoItemNotaFiscal(const db::DataSet& itens, std::size_t linha);

// cancelarViagemFaturada: the reason code Ravex knows for a cancelled invoiced trip.
inline constexpr const char* kCorpoCancelamento = "{\"motivoId\":20020}";

} // namespace monitoring::ravex
