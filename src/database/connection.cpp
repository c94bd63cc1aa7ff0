#include "database/connection.h"

#include <cstdlib>

#include "common/text.h"
#include "database/error.h"

namespace db {
namespace {

// Without a factory the connection opens the data folder named by its
// "SERVER NAME" parameter or, failing that, by ROTEIRIZACAO_BANCO.
std::unique_ptr<Session> defaultFactory(const std::vector<std::string>& params) {
    SessionOptions o;
    for (const auto& line : params) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = line.substr(0, eq);
        if (common::equalsIgnoringCase(name, "SERVER NAME")) o.dataFolder = line.substr(eq + 1);
        if (common::equalsIgnoringCase(name, "USER NAME")) o.user = line.substr(eq + 1);
    }
    if (o.dataFolder.empty()) {
        const char* env = std::getenv("ROTEIRIZACAO_BANCO");
        if (!env || !*env) throw Error("no ERP database configured for connection Data_Base");
        o.dataFolder = env;
    }
    return Session::open(o);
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
