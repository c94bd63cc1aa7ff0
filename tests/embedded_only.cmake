# The tests of the flow programs that run on the embedded engine only, as
# gtest patterns (Suite.Test, * allowed) per program, handed to the server
# registration as a negative filter. Each group says why; the server
# engine's own guarantees are tested in tests/server (Server.Odbc).

# The embedded engine's files: a dispatch killed at every write and sync of
# its journal and files (the server's own kill test is
# tests/server/server_publication_test.cpp). Two processes claiming the same
# orders at once: written against SQLite's file locks (one writer, a busy
# file, the second process let go after a fixed step); on the server the
# second must be let go only once it waits for the first's row locks, which
# tests/server/concorrencia_test.cpp does.
set(EMBEDDED_ONLY_core
  RemessaMorta.*
  RemessaConcorrente.*)

# The demo database through `criar-banco --banco`: on the server criar-banco
# fills the settings file's database and writes the export folders under the
# system's temporary folder, shared by every run; the command line on the
# server's demo is compared file by file with the embedded one in
# tests/server/parity_test.cpp.
set(EMBEDDED_ONLY_dispatch
  CliGerar.*
  CliCargaInicial.*)

# A full disk under the embedded engine's files (fault VFS). Stored numbers
# beyond any integer: only SQLite keeps 1e300 in an integer column; the
# server's BIGINT refuses it when written.
set(EMBEDDED_ONLY_monitoring
  DiscoCheioTest.*
  ValidacaoTest.StoredNumbersBeyondAnyIntegerAreNoneOfTheirKind)

# Kills, full disks and I/O errors at every write of the embedded engine's
# journal (fault VFS). A Visilog account that is no number: only SQLite keeps
# a text in the numeric column; the server's column refuses it when written.
set(EMBEDDED_ONLY_returns
  CrashAtomicity.*
  VisilogCli.AnAccountThatIsNoNumberAndAnAnswerNestedWithoutEndAreSaidSo)

set(EMBEDDED_ONLY_console "")
set(EMBEDDED_ONLY_generic "")
set(EMBEDDED_ONLY_registry "")
set(EMBEDDED_ONLY_routed "")
