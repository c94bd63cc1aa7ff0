#pragma once
// A savepoint inside the running transaction: a unit of work that a failure
// undoes on its own, leaving the rest of the transaction as it was. Rolls back
// to itself on destruction unless released. The name is a code constant; the
// statements come from the session's dialect.
#include <string>
#include <string_view>

#include "database/session.h"

namespace db {

class Savepoint {
public:
    Savepoint(Session& session, std::string_view name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the work done since the savepoint (it stays part of the
    // transaction).
    void release();
    // Undoes the work done since the savepoint now.
    void rollback();

private:
    Session& session_;
    std::string name_;
    bool done_ = false;
};

} // namespace db
