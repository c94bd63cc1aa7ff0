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
    const std::string folder = paramValue(params, "SERVER NAME").value_or("");
    const std::optional<std::string> user = paramValue(params, "USER NAME");
    auto o = erpDatabaseOptions(folder);
    if (!o) throw Error("no ERP database configured for connection Data_Base");
    if (user) o->user = *user;
    return Session::open(*o);
}

} // namespace

Connection::Connection(std::string name) : name_(std::move(name)) {}

Connection::~Connection() { close(); }

std::optional<std::string> Connection::param(const std::string& name) const { return paramValue(params_, name); }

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
