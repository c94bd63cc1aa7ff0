/*
 * Imports a Roadnet file as load manifests with their orders. processaRetorno reads the file and
 * passes its bytes to importBytes, which hands readLines to runFileImport as the step that handles
 * them. readLines parses a line, opens a manifest when the route identifier changes, and places
 * the line's order on the current one.
 */
#include "returns/roadnet_import.h"

#include <stdexcept>

#include "returns/file_errors.h"
#include "returns/return_file.h"
#include "returns/roadnet_file.h"
#include "returns/text_lines.h"

namespace returns {

RoadnetImport::RoadnetImport(db::Session& session, ui::Dialogs& dialogs, ui::Progress& progress)
    : ReturnImport(session, dialogs, progress, kCaptionRoadnet, PlateRule::NoHyphensNorBlanks) {}

double RoadnetImport::processaRetorno(const std::string& caminho, std::int64_t codigo_empresa) {
    return importBytes(caminho, readReturnFile(caminho), codigo_empresa);
}

double RoadnetImport::importBytes(const std::string& nomeArquivo, const std::string& bytes,
                                  std::int64_t codigoEmpresa) {
    return runFileImport(nomeArquivo, codigoEmpresa, &bytes, [this](std::string_view b) { readLines(b); });
}

void RoadnetImport::readLines(std::string_view bytes) {
    LineCursor cursor(bytes);
    std::string_view raw;
    // A file with no line (nothing, or only a byte-order mark) would
    // otherwise be reported as imported.
    if (LineCursor probe = cursor; !probe.next(raw)) throw FirstLineRejected(kMsgEmptyFile);
    // Starting from 0 means leading lines of route 0 open no manifest; their orders, unless
    // refused first, end in the throw below.
    double previousRoute = 0;
    bool haveManifest = false;
    Manifest manifest;
    while (cursor.next(raw)) {
        const RoadnetStop s = parseRoadnetLine(raw, cursor.number());
        // Just the line before is compared, so routes 7, 7, 8, 7 open three manifests. Plate and
        // distance come from the first line of each run.
        if (s.routeId != previousRoute) {
            manifest = openManifest(s.plate, s.distance, 0);
            haveManifest = true;
        }
        previousRoute = s.routeId;
        progressLine(cursor.number());

        const db::Value pedido = numberValue(s.order);
        if (orderRefused(s.plate, empresa_, pedido, manifest.number)) continue;
        if (!haveManifest)
            throw std::runtime_error("O pedido " + pedido.asString() + " (linha " + std::to_string(s.number) +
                                     ") não pertence a nenhuma rota: identificador de rota 0.");
        // Without a vehicle the manifest stays open, but each order that gets here adds an
        // inconsistency and is neither linked nor updated.
        if (manifest.vehicle < 1) {
            addInconsistency();
            continue;
        }
        linkOrder(s.plate, s.sequence, pedido);
        updateOrder(pedido, manifest.number,
                    {{"ORDEM_CARREGAMENTO", numberValue(s.sequence)}, {"ORDEM_ENTREGA", numberValue(s.sequence)}});
    }
}

} // namespace returns
