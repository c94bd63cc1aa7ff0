#include "support/erp_database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>

#include "support/pg_cluster.h"
#include "support/scratch_dir.h"

namespace testsupport {
namespace fs = std::filesystem;

namespace {

// The server databases this program made and has not dropped yet: dropped
// when its tests are over (a test process is one test), so a run of hundreds
// of tests leaves no copies behind. They are dropped by the test
// environment's tear-down, while the program is whole: a static destructor
// would reach the ODBC driver after parts of it were already torn down at
// exit (a rare crash after every test had passed). A forked child never
// drops its parent's.
class ServerDatabases {
public:
    static ServerDatabases& instance() {
        static ServerDatabases d;
        return d;
    }
    std::string create(PgCluster& cluster) {
        static std::atomic<int> counter{0};
        const std::string name = "t_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        cluster.createFromTemplate(name);
        std::lock_guard<std::mutex> lock(mutex_);
        owner_ = ::getpid();
        admin_ = cluster.options("postgres");
        names_.insert(name);
        return name;
    }
    void drop(const std::string& name) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (names_.erase(name) == 0) return;
        }
        dropNow(name);
    }
    void dropAll() {
        std::set<std::string> names;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (owner_ != ::getpid()) return;
            names.swap(names_);
        }
        for (const auto& name : names) {
            try {
                dropNow(name);
            } catch (const std::exception&) {
                // The run's clean-up removes the whole cluster.
            }
        }
    }

private:
    void dropNow(const std::string& name) {
        auto admin = db::Session::open(admin_);
        admin->executeScript("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    }
    std::mutex mutex_;
    pid_t owner_ = 0;
    db::SessionOptions admin_;
    std::set<std::string> names_;
};

PgCluster& runCluster() {
    PgCluster* cluster = PgCluster::shared();
    if (!cluster) throw std::runtime_error("PostgreSQL indisponível para os testes: " + PgCluster::skipReason());
    return *cluster;
}

} // namespace

bool onServerEngine() {
    const char* file = std::getenv(kRunClusterVariable);
    return file && *file;
}

ErpDatabase::ErpDatabase() {
    if (onServerEngine()) {
        createOnServer();
        return;
    }
    session_ = db::Session::open(db::SessionOptions{});
    db::createSchema(*session_);
}

ErpDatabase::ErpDatabase(const fs::path& folder) : folder_(folder) {
    if (onServerEngine()) {
        createOnServer();
        return;
    }
    auto s = db::Session::open(options());
    db::createSchema(*s);
}

void ErpDatabase::createOnServer() {
    PgCluster& cluster = runCluster();
    serverName_ = ServerDatabases::instance().create(cluster);
    server_ = cluster.options(serverName_);
    // The command line reads the connection from its settings file, which
    // only its owner may read.
    settingsDir_ = std::make_unique<ScratchDir>();
    settingsFile_ = settingsDir_->file("roteirizacao.conf");
    {
        std::ofstream out(settingsFile_);
        out << "CONEXAO=" << server_.connection << "\n";
    }
    fs::permissions(settingsFile_, fs::perms::owner_read | fs::perms::owner_write);
}

ErpDatabase::~ErpDatabase() {
    session_.reset();
    if (onServer()) {
        try {
            ServerDatabases::instance().drop(serverName_);
        } catch (const std::exception&) {
            // Dropped with the cluster at the end of the run.
        }
    }
}

db::Session& ErpDatabase::session() {
    if (!session_) session_ = open();
    return *session_;
}

db::SessionOptions ErpDatabase::options() const {
    if (onServer()) return server_;
    if (folder_.empty()) throw std::logic_error("um banco em memória tem uma sessão só");
    db::SessionOptions o;
    o.dataFolder = folder_;
    o.createMissing = true;
    return o;
}

std::unique_ptr<db::Session> ErpDatabase::open() const { return db::Session::open(options()); }

std::string ErpDatabase::cliArguments() const {
    if (onServer()) return {};
    if (folder_.empty()) throw std::logic_error("a linha de comando não abre um banco em memória");
    return "--banco " + folder_.string() + " ";
}

std::string ErpDatabase::cliEnvironment() const {
    return onServer() ? "ROTEIRIZACAO_CONFIG=" + settingsFile_ + " " : std::string();
}

void refuseInserts(db::Session& session, const std::string& table, const std::string& message,
                   const std::string& condition) {
    const auto dot = table.find('.');
    const std::string schema = table.substr(0, dot), name = table.substr(dot + 1);
    const std::string trigger = "RECUSA_" + name;
    if (onServerEngine()) {
        const std::string raise = "RAISE EXCEPTION '" + message + "';";
        session.executeScript("CREATE FUNCTION " + schema + "." + trigger +
                              "() RETURNS TRIGGER LANGUAGE plpgsql AS $$ BEGIN " +
                              (condition.empty() ? raise : "IF " + condition + " THEN " + raise + " END IF;") +
                              " RETURN NEW; END $$");
        session.executeScript("CREATE TRIGGER " + trigger + " BEFORE INSERT ON " + table +
                              " FOR EACH ROW EXECUTE FUNCTION " + schema + "." + trigger + "()");
        return;
    }
    session.executeScript("CREATE TRIGGER " + schema + "." + trigger + " BEFORE INSERT ON " + name +
                          (condition.empty() ? "" : " WHEN " + condition) + " BEGIN SELECT RAISE(ABORT, '" +
                          message + "'); END;");
}

void setServerClock(db::Session& session, const std::string& iso) {
    setenv("ERP_SERVER_CLOCK", iso.c_str(), 1);
    if (onServerEngine())
        db::executeSql(session, "SELECT SET_CONFIG('erp.server_clock', :RELOGIO, FALSE)",
                       {{"RELOGIO", db::Value(db::Session::clockOverride()->toIso())}});
}

std::string engineError(const std::string& text) { return onServerEngine() ? "ERROR: " + text : text; }

std::string divisionByZero() {
    return onServerEngine() ? "ERROR: division by zero" : "ORA-01476: divisor is equal to zero";
}

std::unique_ptr<db::Session> openErpSession() {
    if (!onServerEngine()) {
        auto s = db::Session::open(db::SessionOptions{});
        db::createSchema(*s);
        return s;
    }
    PgCluster& cluster = runCluster();
    return db::Session::open(cluster.options(ServerDatabases::instance().create(cluster)));
}

std::unique_ptr<db::Session> openErpSession(const db::SessionOptions& options) {
    auto s = db::Session::open(options);
    db::createSchema(*s);
    return s;
}

} // namespace testsupport

namespace testsupport {
namespace {

// On a run of the server engine without PostgreSQL installed, every test of
// the program is skipped with the reason instead of failing one by one.
class ServerEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!onServerEngine()) return;
        if (!PgCluster::shared()) GTEST_SKIP() << PgCluster::skipReason();
    }
    void TearDown() override {
        if (onServerEngine()) ServerDatabases::instance().dropAll();
    }
};

} // namespace

::testing::Environment* serverEngineEnvironment() { return new ServerEngineEnvironment(); }

} // namespace testsupport
