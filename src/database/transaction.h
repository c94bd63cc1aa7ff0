#pragma once
#include "database/session.h"

namespace db {

// Starts a transaction only when none is active; commits on commit(), rolls
// back on destruction otherwise. A transaction that did not start (because an
// outer one was active) leaves commit and rollback to the outer owner.
class Transaction {
public:
    explicit Transaction(Session& session);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool started() const { return started_; }
    void commit();
    void rollback();

private:
    Session& session_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace db
