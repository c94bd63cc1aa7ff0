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

} // namespace returns
