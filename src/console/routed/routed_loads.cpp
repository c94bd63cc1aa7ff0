#include "console/routed/routed_loads.h"

#include <exception>
#include <set>
#include <string>

#include "console/routed/messages.h"
#include "console/routed/routed_queries.h"
#include "database/ocupado.h"
#include "errors/abort.h"

namespace routed {
namespace {

constexpr const char* kOperacaoDesfazer = "desfazer a rota importada";

} // namespace

RoutedLoads::RoutedLoads(console::Console& console, FileOpener& opener, std::filesystem::path tempFolder)
    : console_(console), opener_(opener), tempFolder_(std::move(tempFolder)) {
    if (tempFolder_.empty()) tempFolder_ = std::filesystem::temp_directory_path();
}

RoutedLoads::~RoutedLoads() = default;

void RoutedLoads::reabrir() {
    auto atual = idAtual();
    // An import that appeared since the last opening (the one just made)
    // becomes the current row, so the user sees it selected.
    std::set<std::int64_t> antes;
    const bool estavaAberta = isOpen;
    for (std::size_t r = 0; estavaAberta && r < qryRetorno.size(); ++r)
        antes.insert(qryRetorno.at(r, "ID_RETORNO_ROTEIRIZADOR").asInt());
    isOpen = false;
    qryRetorno = abrirRetorno(console_.session(), console_.empresa(), console_.dataInicial, console_.dataFinal);
    isOpen = true;
    qryRetorno.first();
    std::optional<std::int64_t> nova;
    for (std::size_t r = 0; estavaAberta && r < qryRetorno.size(); ++r) {
        const std::int64_t id = qryRetorno.at(r, "ID_RETORNO_ROTEIRIZADOR").asInt();
        if (!antes.count(id) && (!nova || id > *nova)) nova = id;
    }
    if (nova) selecionar(*nova);
    else if (atual) selecionar(*atual);
    if (onAberto) onAberto();
}

std::string RoutedLoads::perguntaDesfazer() const {
    const std::int64_t id = *idAtual();
    std::string texto = std::string(msg::kDesfazerPergunta) + "\n\nImportação " + std::to_string(id);
    if (qryRetorno.hasColumn("NOME_ARQUIVO")) {
        const std::string nome = qryRetorno.field("NOME_ARQUIVO").asString();
        if (!nome.empty()) texto += " (" + nome + ")";
    }
    const db::DataSet romaneios = abrirRomaneios(console_.session(), id);
    std::string lista;
    for (std::size_t r = 0; r < romaneios.size(); ++r)
        lista += (lista.empty() ? "" : ", ") + romaneios.at(r, "SEQUENCIAL_ROMANEIO").asString();
    texto += "\nRomaneios: " + (lista.empty() ? std::string("nenhum") : lista);
    return texto;
}

std::string RoutedLoads::inconsistenciasAtuais() const {
    if (empty() || qryRetorno.eof() || !qryRetorno.hasColumn("INCONSISTENCIAS")) return {};
    return qryRetorno.field("INCONSISTENCIAS").asString();
}

void RoutedLoads::fechar() {
    qryRetorno = db::DataSet();
    isOpen = false;
    if (onAberto) onAberto();
}

std::optional<std::int64_t> RoutedLoads::idAtual() const {
    if (empty() || qryRetorno.eof()) return std::nullopt;
    return qryRetorno.field("ID_RETORNO_ROTEIRIZADOR").asInt();
}

bool RoutedLoads::selecionar(std::int64_t idRetorno) {
    if (!isOpen) return false;
    return qryRetorno.locate("ID_RETORNO_ROTEIRIZADOR", db::Value(idRetorno));
}

bool RoutedLoads::temArquivo() const {
    if (empty() || qryRetorno.eof()) return false;
    return !qryRetorno.field("ARQUIVO").isNull();
}

std::optional<std::filesystem::path> RoutedLoads::visualizarArquivo() {
    if (!temArquivo()) return std::nullopt;
    const auto& arquivo = qryRetorno.field("ARQUIVO");
    std::string bytes = arquivo.isBlob() ? arquivo.asBlob().bytes : arquivo.asString();
    // A name the import never wrote (or one that is only folders) still gets
    // a file the desktop can open.
    std::string reserva = "retorno_" + std::to_string(*idAtual()) + ".txt";
    auto path = writeStoredFile(tempFolder_, qryRetorno.field("NOME_ARQUIVO").asString(), bytes, reserva);
    if (!opener_.open(path)) console_.dialogs().warning(std::string(msg::kArquivoNaoAberto) + path.string());
    return path;
}

RoutedLoads::Desfazer RoutedLoads::excluirRota() {
    if (empty() || qryRetorno.eof()) return Desfazer::NadaListado;
    // The question names what would be undone, and No is its default.
    if (!console_.dialogs().confirmDefaultNo(perguntaDesfazer())) return Desfazer::NaoConfirmado;
    const std::int64_t id = *idAtual();
    if (console_.layout() == settings::PlannerLayout::Ravex) {
        console_.dialogs().information(msg::kDesfazerRavex);
        throw errors::SilentAbort();
    }
    // The database refuses an undo by writing its reason into the import's
    // INCONSISTENCIAS; any other failure (locked, read-only, a broken
    // routine) leaves that field as it was and must be shown as it is.
    const std::string motivoAntes = inconsistenciasAtuais();
    std::exception_ptr falha;
    try {
        db::naOperacao(kOperacaoDesfazer,
                       [&] { console_.session().callProcedure(kProcDesfazerRoteirizados, {db::Value(id)}); });
    } catch (const std::exception&) {
        falha = std::current_exception();
    }
    reabrir();
    // Compared as text, as the list's key is read back.
    bool aindaListado = false;
    for (std::size_t r = 0; r < qryRetorno.size(); ++r)
        if (qryRetorno.at(r, "ID_RETORNO_ROTEIRIZADOR").asString() == std::to_string(id)) {
            qryRetorno.moveTo(r);
            aindaListado = true;
            break;
        }
    if (aindaListado) {
        if (falha && inconsistenciasAtuais() == motivoAntes) std::rethrow_exception(falha);
        console_.dialogs().information(msg::kDesfazerRecusado);
        return Desfazer::Recusado;
    }
    console_.dialogs().information(msg::kDesfazerConcluido);
    return Desfazer::Concluido;
}

} // namespace routed
