#pragma once
// How the schema files of a data folder are journalled (docs/DATABASE.md):
// a rollback journal on each file, a file-backed main database and full sync,
// so that SQLite commits a transaction over several schema files all or none,
// also after a kill or on a full disk.
namespace db {

class Session;

// The session's main database in a data folder. It holds nothing, but SQLite
// names the super-journal of a commit over several schema files after it
// (MAIN.db-mjXXXXXXXX) and keeps none when the main database is in memory.
inline constexpr const char* kMainDatabaseFile = "MAIN.db";

// Puts every schema file of a file-backed session in the session's journal
// mode: on opening (files written before in write-ahead-log mode are switched
// back) and after a bulk load that ran without a journal. Fails when a file
// cannot be switched (another program holds it in write-ahead-log mode).
void restoreJournalMode(Session& session);

// Removes the super-journals (MAIN.db-mj*) that a process killed inside a
// commit left. First every file is read, which makes SQLite roll back each
// journal that still needs its super-journal; then, holding the write lock
// of every file (so no commit is under way), what is left is stale. When
// another session holds a lock, nothing is removed now (the next opening
// tries again).
void removeStaleSuperJournals(Session& session);

} // namespace db
