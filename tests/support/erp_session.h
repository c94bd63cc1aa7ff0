#pragma once
// An in-memory ERP database with the whole schema and the stored routines.
#include <memory>

#include "database/error.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"

namespace testsupport {

// A fresh in-memory ERP database with the frame's tables and routines.
inline std::unique_ptr<db::Session> openErpSession(db::SessionOptions options = {}) {
    auto s = db::Session::open(options);
    db::createSchema(*s);
    return s;
}

} // namespace testsupport
