#pragma once
// A SQLite file layer over the machine's that stops the work at the Nth write
// reaching a file, the way a crash or a full disk would: registered as the
// default, it counts every write, sync, truncation and file deletion while
// armed and, at the Nth, ends the process on the spot (as kill -9 would:
// nothing more reaches the files) or answers SQLITE_FULL (from that write on,
// every write that grows a file fails, as on a disk that stays full) or
// fails that one operation with an I/O error (the rest go through, as after
// a passing fault of the disk; a deletion that asks for its folder to be
// synced is made and then reports the folder sync as failed). Syncs are
// counted but not made: a kill loses nothing the machine already has.
namespace testsupport {

class FaultVfs {
public:
    enum class Fault { Kill, DiskFull, IoError };
    // Exit status of a process the fault ended.
    static constexpr int kKilledStatus = 86;

    FaultVfs();  // registers the layer as the default
    ~FaultVfs(); // gives the default back (connections must be closed)
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // From now on, the nth operation (1-based) faults. Kill and IoError
    // count writes, syncs, truncations and deletions (a commit's last steps
    // delete its journals); DiskFull counts writes only.
    static void arm(long n, Fault fault);
    static void disarm();
    // Whether the armed fault was reached.
    static bool fired();
};

} // namespace testsupport
