/*
 * Runs a throwaway PostgreSQL server for tests and hands out connections to its databases. A
 * program reaches it through shared(), which either attaches to the server a run file describes or
 * builds a private one with start() and createDatabase(). startForRun() and stopForRun() are the
 * two ends of a server that outlives the process that started it, and the run file carries its
 * folder, binaries, user prefix and port between them. Cleanup hangs on the destructor, where
 * owned_ decides whether this object may stop the server and delete its folder.
 */
#include "support/pg_cluster.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <stdexcept>
#include <vector>

#include "database/schema/schema.h"
#include "database/server/routines.h"

namespace testsupport {
namespace fs = std::filesystem;

namespace {

// The folder of initdb and pg_ctl: Debian keeps them out of PATH.
std::string findBinaries() {
    std::vector<fs::path> candidates{"/usr/lib/postgresql/15/bin"};
    if (const char* path = std::getenv("PATH")) {
        std::string p = path;
        for (std::size_t start = 0; start <= p.size();) {
            // With PATH "/a:/b", the first pass takes "/a" and moves start to 3; the second finds
            // no colon, takes "/b" and leaves the loop.
            const std::size_t end = p.find(':', start);
            candidates.emplace_back(p.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    // With an error code, a folder that cannot be examined counts as not holding the programs
    // instead of throwing.
    std::error_code ec;
    for (const auto& dir : candidates)
        if (fs::exists(dir / "initdb", ec) && fs::exists(dir / "pg_ctl", ec)) return dir.string();
    return {};
}

// Looks for the driver file itself in Debian's two library folders; whether the driver is
// registered under the name connection() uses is not checked here.
bool psqlOdbcInstalled() {
    std::error_code ec;
    return fs::exists("/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so", ec) ||
           fs::exists("/usr/lib/aarch64-linux-gnu/odbc/psqlodbca.so", ec);
}

int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port, which getsockname() then reads back. The socket
    // is closed before returning because the server has to bind the same number.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("nenhuma porta livre em 127.0.0.1");
    ::close(fd);
    return ntohs(addr.sin_port);
}

// The command goes through the shell, which the callers need for their redirections into log
// files. A non-zero status of any kind becomes an exception.
void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("falhou: " + command);
}

// The end of a log, for the message of a failed start.
std::string tail(const std::string& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// One text for the whole program, written by shared() and attach() and read by skipReason(). It
// stays empty until shared() has looked for a cluster, so ask for the reason only after that.
std::string& reason() {
    static std::string r;
    return r;
}

// What keeps the server from running here, or empty.
std::string missingPrograms(const std::string& binaries) {
    if (binaries.empty()) return "PostgreSQL 15 não instalado (initdb e pg_ctl; scripts/deps.sh --tests instala)";
    if (!psqlOdbcInstalled()) return "psqlODBC não instalado (odbc-postgresql; scripts/deps.sh --tests instala)";
    return {};
}

// The run file: one "key=value" a line.
std::string runFileValue(const std::string& file, const std::string& key) {
    // The first line starting with the key and "=" wins, and the rest is returned untouched,
    // including the trailing blank that the "usuario" prefix needs. A missing file, a missing key
    // and an empty value all give an empty string.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

} // namespace

const std::string& PgCluster::skipReason() { return reason(); }

PgCluster* PgCluster::shared() {
    // A cluster that failed to start is not tried again by every test: each
    // one fails at once with the first failure.
    static std::string failure;
    if (!failure.empty()) throw std::runtime_error(failure);
    try {
        // The initializer runs once if it returns, and a null result is kept too, so missing
        // programs are not looked for again. If it throws, C++ would run it again on the next
        // call, which the failure text above prevents.
        static std::unique_ptr<PgCluster> cluster = [] {
            // A variable that is set but empty counts as not set.
            if (const char* file = std::getenv(kRunClusterVariable); file && *file) return attach(file);
            std::unique_ptr<PgCluster> c;
            const std::string binaries = findBinaries();
            reason() = missingPrograms(binaries);
            if (!reason().empty()) return c;
            // The constructor is private, so std::make_unique cannot be used. From here on, an
            // exception destroys c, and its destructor clears what start() left.
            c.reset(new PgCluster());
            c->binaries_ = binaries;
            c->start();
            c->createDatabase("erp");
            return c;
        }();
        return cluster.get();
    } catch (const std::exception& e) {
        failure = std::string("o PostgreSQL de teste não iniciou: ") + e.what();
        throw std::runtime_error(failure);
    }
}

std::unique_ptr<PgCluster> PgCluster::attach(const std::string& file) {
    std::unique_ptr<PgCluster> c;
    if (!fs::exists(file))
        throw std::runtime_error("o PostgreSQL da execução não está rodando (" + file +
                                 " não existe; o teste de preparação PgCluster.Iniciar o inicia)");
    // startForRun() writes this key in place of the server's details when programs are missing;
    // the null result then means skip, not failure.
    reason() = runFileValue(file, "indisponivel");
    if (!reason().empty()) return c;
    c.reset(new PgCluster());
    // Cleared before anything below can throw, so that destroying c never stops a server other
    // programs are using.
    c->owned_ = false;
    c->folder_ = runFileValue(file, "pasta");
    c->binaries_ = runFileValue(file, "binarios");
    c->runAs_ = runFileValue(file, "usuario");
    // A missing or non-numeric port becomes 0, which the check below refuses.
    c->port_ = std::atoi(runFileValue(file, "porta").c_str());
    c->running_ = true;
    if (c->port_ <= 0) throw std::runtime_error("arquivo do PostgreSQL da execução sem porta: " + file);
    return c;
}

void PgCluster::startForRun(const std::string& file) {
    // Must come before the new start: it reads the old folder from the same file that will be
    // overwritten.
    stopForRun(file);
    const std::string binaries = findBinaries();
    if (const std::string missing = missingPrograms(binaries); !missing.empty()) {
        std::ofstream(file) << "indisponivel=" << missing << "\n";
        return;
    }
    PgCluster c;
    c.binaries_ = binaries;
    // Until the run file is written, a failure stops what was started.
    c.start();
    c.createDatabase(kTemplateDatabase);
    {
        // The session is confined to this block because PostgreSQL refuses to copy a template
        // database while another session is connected to it.
        auto s = db::Session::open(c.options(kTemplateDatabase));
        db::createSchema(*s);
        db::server::installRoutines(*s);
    }
    c.writeRunFile(file);
    // Given up only now, with the file written: the server must survive c's destructor and is from
    // here on stopForRun()'s to stop.
    c.owned_ = false;
}

void PgCluster::writeRunFile(const std::string& file) const {
    // Written whole under another name first: a program never reads half of it.
    const std::string partial = file + ".parcial";
    {
        std::ofstream out(partial);
        out << "pasta=" << folder_ << "\nbinarios=" << binaries_ << "\nusuario=" << runAs_ << "\nporta=" << port_
            << "\n";
        if (!out) throw std::runtime_error("não foi possível gravar " + partial);
    }
    // The partial file sits beside the final one, so the rename stays within one file system and
    // replaces the name in a single step.
    fs::rename(partial, file);
}

void PgCluster::stopForRun(const std::string& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    const std::string folder = runFileValue(file, "pasta");
    // A file that only records missing programs has no folder, so there is nothing to stop and
    // just the file goes.
    if (!folder.empty()) {
        PgCluster c;
        c.folder_ = folder;
        c.binaries_ = runFileValue(file, "binarios");
        c.runAs_ = runFileValue(file, "usuario");
        // Without a data folder there is no server for pg_ctl to address, and only the folder is
        // removed.
        c.running_ = fs::exists(folder + "/data", ec);
        // The destructor stops the server and removes the folder.
    }
    fs::remove(file, ec);
}

void PgCluster::start() {
    char templ[] = "/tmp/rot_pg_XXXXXX";
    if (!::mkdtemp(templ)) throw std::runtime_error("não foi possível criar a pasta do PostgreSQL");
    // Recorded before any later step can fail, so the destructor knows what to delete.
    folder_ = templ;
    // The server refuses to run as root: the tests' cluster then belongs to
    // the postgres user the Debian package creates.
    if (::geteuid() == 0) {
        const passwd* pg = ::getpwnam("postgres");
        if (!pg || ::chown(folder_.c_str(), pg->pw_uid, pg->pw_gid) != 0)
            throw std::runtime_error("sem o usuário postgres para rodar o PostgreSQL como root");
        // Pasted directly before each program's path, hence the blank at the end.
        runAs_ = "runuser -u postgres -- ";
    }
    port_ = freePort();
    const std::string data = folder_ + "/data";
    // C collation: text sorts in binary order, as the files need.
    try {
        run(runAs_ + binaries_ + "/initdb -D " + data +
            " -U norva --auth=trust --no-sync -E UTF8 --locale=C.UTF-8 --lc-collate=C > " + folder_ +
            "/initdb.log 2>&1");
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what() + std::string("\n") + tail(folder_ + "/initdb.log"));
    }
    try {
        // pg_ctl waits up to 60 seconds for the server to accept connections. The socket goes into
        // the cluster's own folder, and the durability settings are off for speed, since the data
        // is thrown away at the end.
        run(runAs_ + binaries_ + "/pg_ctl -D " + data + " -l " + folder_ + "/server.log -w -t 60 -o \"-p " +
            std::to_string(port_) + " -k " + folder_ +
            " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off\" start > " +
            folder_ + "/pg_ctl.log 2>&1");
    } catch (const std::exception& e) {
        // A server that started late is stopped by the destructor.
        running_ = true;
        throw std::runtime_error(e.what() + std::string("\n") + tail(folder_ + "/server.log"));
    }
    running_ = true;
}

PgCluster::~PgCluster() {
    if (!owned_) return;
    // Immediate mode skips the orderly shutdown, which would only save data that is deleted next.
    // The server must stop before its folder goes.
    if (running_)
        std::system((runAs_ + binaries_ + "/pg_ctl -D " + folder_ + "/data -m immediate -w stop > /dev/null 2>&1").c_str());
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

std::string PgCluster::connection(const std::string& database) const {
    // The user matches the one initdb creates. createRoleWithPassword() searches for the exact
    // text ";Uid=norva;", so change both together.
    return "Driver=PostgreSQL ANSI;Server=127.0.0.1;Port=" + std::to_string(port_) + ";Database=" + database +
           ";Uid=norva;Protocol=7.4-2";
}

db::SessionOptions PgCluster::options(const std::string& database) const {
    db::SessionOptions o;
    o.connection = connection(database);
    return o;
}

void PgCluster::createDatabase(const std::string& name) {
    {
        // Connects to the "postgres" database because the new one does not exist yet.
        auto admin = db::Session::open(options("postgres"));
        // PostgreSQL accepts an encoding or locale different from the template's only with
        // template0. The name goes in unquoted, so pass a plain lower-case identifier.
        admin->executeScript("CREATE DATABASE " + name + " ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8' "
                                                         "TEMPLATE template0");
        admin->executeScript("ALTER DATABASE " + name + " SET search_path = \"$user\", public, oracle");
    }
    // Extensions belong to one database, so orafce needs a session inside the new one.
    auto s = db::Session::open(options(name));
    s->executeScript("CREATE EXTENSION IF NOT EXISTS orafce");
}

// Works only on a cluster made by startForRun(), which creates the template; the private cluster
// of shared() has just "erp". Tables, routines and orafce come with the copy.
void PgCluster::createFromTemplate(const std::string& name) {
    auto admin = db::Session::open(options("postgres"));
    admin->executeScript("CREATE DATABASE " + name + " TEMPLATE " + kTemplateDatabase);
    // A database's settings stay with it: the copy needs its own.
    admin->executeScript("ALTER DATABASE " + name + " SET search_path = \"$user\", public, oracle");
}

void PgCluster::dropDatabase(const std::string& name) {
    // A session cannot drop the database it is connected to, hence "postgres".
    auto admin = db::Session::open(options("postgres"));
    admin->executeScript("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

void PgCluster::createRoleWithPassword(const std::string& role, const std::string& password) {
    auto admin = db::Session::open(options("postgres"));
    admin->executeScript("CREATE ROLE " + role + " LOGIN SUPERUSER PASSWORD '" + password + "'");
    // The first matching line decides: the role's goes before the trusting ones.
    const std::string hba = folder_ + "/data/pg_hba.conf";
    // The old rules are read in full first, because opening the file for writing empties it.
    std::stringstream rest;
    rest << std::ifstream(hba).rdbuf();
    std::ofstream(hba) << "host all " << role << " 127.0.0.1/32 scram-sha-256\n" << rest.str();
    admin->executeScript("SELECT pg_reload_conf()");
    // The server reads the file again on its own time: wait until the role
    // is asked for its password.
    auto asRole = options("postgres");
    // 11 is the length of ";Uid=norva;". No password is added, so opening succeeds only while the
    // trusting rules still apply.
    asRole.connection.replace(asRole.connection.find(";Uid=norva;"), 11, ";Uid=" + role + ";");
    // Up to 100 tries with 50 ms between them, about 5 seconds. A refused connection is the
    // success case and returns.
    for (int tries = 0; tries < 100; ++tries) {
        try {
            db::Session::open(asRole);
        } catch (const std::exception&) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("o PostgreSQL de teste não passou a pedir a senha de " + role);
}

} // namespace testsupport
