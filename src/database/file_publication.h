#pragma once
// Files that go out with a transaction. A flow that sends files and records
// them in the database (the dispatch) writes each file under a temporary name
// the planners ignore, records the set in its transaction and gives the files
// their planner names only after the commit. Whatever stops it (a kill, a
// failed rename), the next opening of the database finishes a committed set
// and removes the temporaries of one that never committed, so the files and
// their records are one outcome.
//
// The set is kept in the session's main database file (journal.h), which is
// part of every transaction on a data folder.
#include <filesystem>
#include <vector>

namespace db {

class Session;

struct PendingFile {
    std::filesystem::path temporary;
    std::filesystem::path final;
    bool replace = false; // the final name may exist and is replaced
};

// Inside the caller's transaction: the files are due for publication once it
// commits.
void recordPublication(Session& session, const std::vector<PendingFile>& files);
// The files are published: forgets them. Errors are ignored (the next
// opening finds the temporaries gone and forgets them then).
void publicationDone(Session& session, const std::vector<PendingFile>& files) noexcept;

// A folder where temporaries are written. Remembered (outside any
// transaction, so also when the writer is killed before its commit) and
// searched at every opening for temporaries left behind.
void registerTemporaryFolder(Session& session, const std::filesystem::path& folder);

// At opening: publishes the sets that committed transactions left due and
// removes the temporaries ("." + name + ".tmp") of the registered folders
// that no process is writing and no set is due to publish.
void finishPendingPublications(Session& session);

// The file primitives shared with the dispatch's file seam.
//
// Gives `from` the name `to`. Without `replace`, false (nothing changed) when
// `to` exists. A `from` already gone while `to` exists counts as done:
// another process finished the same set. Throws std::runtime_error naming
// the file on any other failure.
bool publishFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);
// Makes the folder's entries durable (fsync of the folder); throws
// std::runtime_error naming the folder when that fails.
void syncFolder(const std::filesystem::path& folder);
// Makes a file's contents durable (fsync); throws std::runtime_error naming
// the file when that fails.
void syncFile(const std::filesystem::path& file);
// Holds a file being written against the clean-up of the next opening (an
// advisory lock on the open descriptor, released when it closes or the
// process dies). False when the name no longer leads to this file (the
// clean-up removed it between its creation and the lock).
bool holdWhileWriting(int fd, const std::filesystem::path& path);

} // namespace db
