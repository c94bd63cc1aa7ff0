#pragma once
// An import runs the same few statements once per stop; preparing each once
// keeps a file of thousands of stops quick.
#include <map>
#include <memory>
#include <string>

#include "database/query.h"
#include "database/session.h"

namespace returns {

class StatementCache {
public:
    explicit StatementCache(db::Session& session) : session_(session) {}
    db::Query& operator()(const std::string& sql) {
        auto& q = cache_[sql];
        if (!q) q = std::make_unique<db::Query>(session_, sql);
        return *q;
    }

private:
    db::Session& session_;
    std::map<std::string, std::unique_ptr<db::Query>> cache_;
};

// First column of the statement's first row, null when it has none. The
// statement is reset, so no read stays open until its next run.
inline db::Value primeiroValor(db::Query& q) {
    db::Value v = q.step() ? q.column(0) : db::Value();
    q.reset();
    return v;
}

} // namespace returns
