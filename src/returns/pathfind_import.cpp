/*
 * Walks a PathFind return line by line and writes it to the database. The public entry points all
 * go through run(), which resets the per-file state and hands readLines() to the base class's
 * runFileImport. A header opens a manifest, and the polyline and stop lines after it belong to
 * that manifest until the next header, so line order matters. placeStop() links and updates each
 * order, then passes the stop's coordinates on to be written back.
 */
#include "returns/pathfind_import.h"

#include "database/query.h"
#include "database/shared_routines.h"
#include "returns/return_sql.h"
#include "returns/statement_cache.h"
#include "returns/text_lines.h"

namespace returns {

PathFindImport::PathFindImport(db::Session& session, ui::Dialogs& dialogs, ui::Progress& progress)
    : ReturnImport(session, dialogs, progress, kCaptionPathFind, PlateRule::HyphenAsBlank) {}

double PathFindImport::processaRetorno(const std::string& caminho, std::int64_t codigo_empresa) {
    return run(caminho, nullptr, codigo_empresa, PathFindVariant::Standard);
}

double PathFindImport::processaRetorno14_6(const std::string& caminho, std::int64_t codigo_empresa) {
    return run(caminho, nullptr, codigo_empresa, PathFindVariant::Monitoring);
}

double PathFindImport::importBytes(const std::string& nomeArquivo, const std::string& bytes,
                                   std::int64_t codigoEmpresa, PathFindVariant variant) {
    return run(nomeArquivo, &bytes, codigoEmpresa, variant);
}

// The qualifier selects the free function; an unqualified call would find this member instead.
void PathFindImport::lancarDespesaPedagio(const TollExpense& e) { returns::lancarDespesaPedagio(session_, *this, e); }

double PathFindImport::run(const std::string& caminho, const std::string* bytes, std::int64_t empresa,
                           PathFindVariant variant) {
    // The object can be used for several imports, so nothing may carry over from the last one. The
    // coordinate setting is cleared as well, because the next run may be for another company.
    manifest_ = {};
    atualizarCoordenadas_.reset();
    headerPlate_.clear();
    fileRouteId_.clear();
    lastStopRouteId_.clear();
    auto closing = [this, variant]() -> std::optional<std::string> {
        // This compares just the last stop with the file's first non-empty route. Routes A, A, B
        // give the message; with A, B, A it stays silent here, and the middle stop was already
        // counted in placeStop(). A file without stops leaves both texts empty and passes.
        if (variant == PathFindVariant::Monitoring && lastStopRouteId_ != fileRouteId_) return kMsgMixedRouteIds;
        return std::nullopt;
    };
    return runFileImport(
        caminho, empresa, bytes, [this, variant](std::string_view b) { readLines(b, variant); }, closing);
}

void PathFindImport::readLines(std::string_view bytes, PathFindVariant variant) {
    LineCursor cursor(bytes);
    std::string_view raw;
    // An empty file throws here, so the loop below starts with a line in raw. As that line has
    // passed as a header, a manifest is requested before the first stop is placed.
    if (!cursor.next(raw)) checkPathFindFirstLine({});
    else checkPathFindFirstLine(raw);
    // A null expense type becomes 0, which switches the toll expense off for the whole file.
    const double tollType = idTipoDespesaPedagio.isNull() ? 0 : idTipoDespesaPedagio.asDouble();
    do {
        PathFindLine line = parsePathFindLine(raw, cursor.number(), variant);
        if (line.isHeader) {
            const auto& h = line.header;
            headerPlate_ = h.plate;
            // This replaces the previous route's manifest; it must precede the toll expense, which
            // takes its vehicle and manifest number from it.
            manifest_ = openManifest(h.plate, h.distance, h.toll);
            if (tollType > 0 && h.toll > 0) {
                const db::DateTime today = db::DataHoraServidor(session_).startOfDay();
                TollExpense e;
                e.placa = h.plate;
                e.dataFinalViagem = today;
                e.dataInicialViagem = today;
                e.valorPedagio = h.toll;
                e.quantidadeEntrega = h.deliveries;
                e.kmFinal = h.distance;
                e.kmInicial = 0;
                e.codigoEmpresa = empresa_;
                e.codigoVeiculo = manifest_.vehicle;
                e.romaneio = manifest_.number;
                e.tipoDespesa = tollType;
                lancarDespesaPedagio(e);
            }
        }
        // Not an else branch: a header holding "POLY" is both, and its path then goes to the
        // manifest it has just opened.
        if (line.isPolyline) {
            (*sql_)(sql::kPolyline)
                .bind("POLYLINE_ROTEIRIZADOR", db::Value(line.polyline))
                .bind("SEQUENCIAL_ROMANEIO", db::Value(static_cast<long long>(manifest_.number)))
                .execute();
        }
        if (line.isStop) placeStop(line.stop, variant);
        progressLine(cursor.number());
    } while (cursor.next(raw));
}

void PathFindImport::placeStop(const PathFindStop& stop, PathFindVariant variant) {
    const bool monitoring = variant == PathFindVariant::Monitoring;
    // Route identifiers are recorded before any check can return, so a stop whose order is refused
    // still sets the file's route and still counts for the closing comparison.
    if (monitoring) {
        if (fileRouteId_.empty()) fileRouteId_ = stop.routeId;
        lastStopRouteId_ = stop.routeId;
    }
    const db::Value pedido = numberValue(stop.order);
    if (orderRefused(headerPlate_, empresa_, pedido, manifest_.number)) return;
    // The header has already listed the unknown vehicle; each stop still
    // counts so the route cannot be imported without one.
    if (manifest_.vehicle < 1) {
        addInconsistency();
        return;
    }
    // A stop from another route is counted and left out: its order is neither linked nor updated.
    if (monitoring && stop.routeId != fileRouteId_) {
        addInconsistency();
        return;
    }
    // The monitoring route stays on the link: the undo of this import clears
    // the order's monitoring columns only while they still hold this route.
    linkOrder(stop.plate, stop.loadingOrder, pedido, monitoring ? db::Value(fileRouteId_) : db::Value());

    // Copied before updateOrder, so a later change to the member cannot reach the coordinate
    // write-back.
    const db::Value localEntrega = localEntrega_;
    if (monitoring) {
        updateOrder(pedido, manifest_.number,
                    {{"ROTA_MONITORAMENTO_ID", db::Value(fileRouteId_)},
                     {"ROTA_MONITORAMENTO_CODIGO", db::Value(stop.monitoringCode)},
                     {"ROTA_MONITORAMENTO_POI", db::Value(stop.pointOfInterest)}});
    } else {
        updateOrder(pedido, manifest_.number);
    }
    writeBackCoordinates(stop, localEntrega);
}

// Each stop's coordinates go to one target at most: the delivery place when the order has one,
// otherwise the customer.
void PathFindImport::writeBackCoordinates(const PathFindStop& stop, const db::Value& localEntrega) {
    // The company's setting, read once per import.
    if (!atualizarCoordenadas_) {
        auto param = (*sql_)(sql::kAtualizarCoordenadas)
                         .bind("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa_)))
                         .open();
        // Just the value 1 turns the write-back on; a missing row or a value that is not a number
        // counts as off.
        atualizarCoordenadas_ = !param.empty() && param.at(0, 0).tryDouble().value_or(0) == 1;
    }
    if (!*atualizarCoordenadas_) return;
    // Null, non-numeric and zero delivery places all become 0 and fall through to the customer.
    const double local = localEntrega.isNull() ? 0 : localEntrega.tryDouble().value_or(0);
    if (local > 0) {
        (*sql_)(sql::kCoordenadasLocalEntrega)
            .bind("LATITUDE", db::Value(stop.latitude))
            .bind("LONGITUDE", db::Value(stop.longitude))
            .bind("SEQUENCIAL_LOCAL_ENTREGA", localEntrega)
            .execute();
        return;
    }
    const db::Value cliente = numberValue(stop.customer);
    auto found = (*sql_)(sql::kClienteCoordenadas).bind("CODIGO_CLIENTE", cliente).open();
    // An unknown customer is skipped without adding an inconsistency.
    if (found.empty()) return;
    (*sql_)(sql::kCoordenadasCliente)
        .bind("LATITUDE", db::Value(stop.latitude))
        .bind("LONGITUDE", db::Value(stop.longitude))
        .bind("CODIGO_CLIENTE", cliente)
        .execute();
}

} // namespace returns
