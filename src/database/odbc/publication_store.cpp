// The server engine keeps the files due with a transaction in the ERP's
// database, per workstation: the rows are part of the flow's transaction,
// and each workstation publishes (at its next opening) only the files it
// wrote into its own folders.
#include "database/error.h"
#include "database/odbc/bookkeeping.h"
#include "database/publication_store.h"
#include "database/query.h"
#include "database/session.h"

namespace db::odbc {
namespace {

// Each statement carries machine_, so a store reads and deletes only the rows of its own
// workstation. The work goes through the session it was given, inside whatever transaction is open
// there.
class ServerStore : public PublicationStore {
public:
    ServerStore(Session& session, std::string machine) : session_(session), machine_(std::move(machine)) {}

    void record(const PendingFile& f) override {
        // MAQUINA and TEMPORARIO form the primary key, so an older row for the same temporary goes
        // first. Recording a file twice then replaces its destination instead of failing on the
        // key.
        forget(f.temporary.string());
        executeSql(session_,
                   std::string("INSERT INTO ") + kPublicacaoPendente +
                       " (MAQUINA, TEMPORARIO, DEFINITIVO, SUBSTITUIR) VALUES (:MAQUINA, :TEMPORARIO, :DEFINITIVO, "
                       ":SUBSTITUIR)",
                   {{"MAQUINA", Value(machine_)},
                    {"TEMPORARIO", Value(f.temporary.string())},
                    {"DEFINITIVO", Value(f.final.string())},
                    {"SUBSTITUIR", Value(static_cast<std::int64_t>(f.replace ? 1 : 0))}});
    }
    // Deleting a path that was never recorded touches no row and is no error; record() counts on
    // that for a new file.
    void forget(const std::string& temporary) override {
        executeSql(session_,
                   std::string("DELETE FROM ") + kPublicacaoPendente +
                       " WHERE MAQUINA = :MAQUINA AND TEMPORARIO = :TEMPORARIO",
                   {{"MAQUINA", Value(machine_)}, {"TEMPORARIO", Value(temporary)}});
    }
    void rememberFolder(const std::string& folder) override {
        try {
            // The insert is tried without looking first, and the primary key settles a race
            // between two sessions. Going on after the caught failure works inside a transaction
            // because a failed statement undoes only itself, which Engine::open() demands of
            // psqlODBC.
            executeSql(session_, std::string("INSERT INTO ") + kPastaTemporarios + " (MAQUINA, PASTA) VALUES (:MAQUINA, :PASTA)",
                       {{"MAQUINA", Value(machine_)}, {"PASTA", Value(folder)}});
        } catch (const Error& e) {
            // Another session of this workstation remembered it first.
            if (e.code() != ErrorCode::Constraint) throw;
        }
    }
    // Reading leaves the rows in place: a file stays due until forget() removes it, so work that
    // was interrupted shows up again.
    std::vector<Due> due() override {
        const DataSet ds = selectAll(session_,
                                     std::string("SELECT TEMPORARIO, DEFINITIVO, SUBSTITUIR FROM ") +
                                         kPublicacaoPendente + " WHERE MAQUINA = :MAQUINA ORDER BY TEMPORARIO",
                                     {{"MAQUINA", Value(machine_)}});
        std::vector<Due> out;
        // The flag is true only for 1, the value record() stores for a file that may replace
        // another.
        for (std::size_t i = 0; i < ds.size(); ++i)
            out.push_back({ds.at(i, "TEMPORARIO").asString(), ds.at(i, "DEFINITIVO").asString(),
                           ds.at(i, "SUBSTITUIR").asInt() == 1});
        return out;
    }
    // This class has no way to drop a folder, so one that was remembered keeps coming back on
    // later calls.
    std::vector<std::string> folders() override {
        const DataSet ds = selectAll(session_,
                                     std::string("SELECT PASTA FROM ") + kPastaTemporarios +
                                         " WHERE MAQUINA = :MAQUINA ORDER BY PASTA",
                                     {{"MAQUINA", Value(machine_)}});
        std::vector<std::string> out;
        for (std::size_t i = 0; i < ds.size(); ++i) out.push_back(ds.at(i, "PASTA").asString());
        return out;
    }

private:
    // Held by reference: the session must outlive the store.
    Session& session_;
    std::string machine_;
};

} // namespace

// The machine name is read once, here, and the store keeps its own copy. The caller owns the
// store.
std::unique_ptr<PublicationStore> publicationStore(Session& session) {
    return std::make_unique<ServerStore>(session, session.machine());
}

} // namespace db::odbc
