#include "database/connection.h"

#include <cstdlib>

#include "common/text.h"
#include "database/error.h"
#include "database/session_params.h"

namespace db {
namespace {

// Without a factory the connection opens the installation's ERP database:
// the server of the settings file (CONEXAO=), else the data folder named by
// its "SERVER NAME" parameter or, failing that, by ROTEIRIZACAO_BANCO.
std::unique_ptr<Session> defaultFactory(const std::vector<std::string>& params) {
    std::string folder;
    std::optional<std::string> user;
    for (const auto& line : params) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = line.substr(0, eq);
        if (common::equalsIgnoringCase(name, "SERVER NAME")) folder = line.substr(eq + 1);
        if (common::equalsIgnoringCase(name, "USER NAME")) user = line.substr(eq + 1);
    }
    auto o = erpDatabaseOptions(folder);
    if (!o) throw Error("no ERP database configured for connection Data_Base");
    if (user) o->user = *user;
    return Session::open(*o);
}

} // namespace

Connection::Connection(std::string name) : name_(std::move(name)) {}

Connection::~Connection() { close(); }

std::optional<std::string> Connection::param(const std::string& name) const {
    for (const auto& line : params_) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (common::equalsIgnoringCase(line.substr(0, eq), name)) return line.substr(eq + 1);
    }
    return std::nullopt;
}

void Connection::adopt(Session* handle) {
    if (!handle) throw Error("invalid database handle");
    close();
    session_ = handle;
}

void Connection::releaseHandle() {
    if (isAdopted()) session_ = nullptr;
}

void Connection::close() {
    session_ = nullptr;
    owned_.reset();
}

void Connection::open() {
    if (session_) return;
    auto s = factory_ ? factory_(params_) : defaultFactory(params_);
    owned_ = std::move(s);
    session_ = owned_.get();
    if (afterConnect_) {
        try {
            afterConnect_(*this);
        } catch (...) {
            close(); // a failed after-connect step aborts the opening
            throw;
        }
    }
}

Session& Connection::session() {
    if (!session_) open();
    return *session_;
}

} // namespace db
