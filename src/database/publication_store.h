#pragma once
// Where a session keeps the files that go out with its transactions
// (file_publication.h): the embedded engine in its main database file, the
// server engine in tables of the ERP's database keyed by the workstation,
// since several workstations share it. Only file_publication.cpp and the
// engines use this.
#include <memory>
#include <string>
#include <vector>

#include "database/file_publication.h"

namespace db {

class Session;

class PublicationStore {
public:
    struct Due {
        std::string temporary, final;
        bool replace = false;
    };
    virtual ~PublicationStore() = default;
    // Inside the caller's transaction.
    virtual void record(const PendingFile& file) = 0;
    virtual void forget(const std::string& temporary) = 0;
    // Kept on its own, outside the transaction (none is open when the flows
    // call it).
    virtual void rememberFolder(const std::string& folder) = 0;
    virtual std::vector<Due> due() = 0;
    virtual std::vector<std::string> folders() = 0;
};

// The store of the session's engine; null when it keeps none (an in-memory
// session, a server database without the tables).
std::unique_ptr<PublicationStore> publicationStoreOf(Session& session);

namespace embedded {
std::unique_ptr<PublicationStore> publicationStore(Session& session);
}
namespace odbc {
std::unique_ptr<PublicationStore> publicationStore(Session& session);
}

} // namespace db
