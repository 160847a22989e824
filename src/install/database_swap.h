#pragma once
// Putting the staged database in place of the installed one, so that the
// user's previous database is never lost: it stays "ZEB.mdb" until the new
// one is complete, checked and on disk, then becomes "ZEB.BKP".
#include <string>

// An existing "ZEB.BKP" is deleted, or renamed olderBackupName when that
// is not empty. The new file is held exclusively (DatabaseFileHold) from
// its check until the swap has ended; the caller holds the installed one.
// Throws std::runtime_error with a message for the user when a step fails;
// the previous database is then back under "ZEB.mdb" and no temporary file
// is left.
void ReplaceInstalledDatabase(const std::string& stagedDb, const std::string& installFolder,
                              const std::string& olderBackupName = std::string());

// Empty when `copy`, read back from the disk (it must be flushed), holds
// exactly the bytes of `staged` and passes the engine's quick check with
// the application's password; otherwise what is wrong with it.
std::string DatabaseCopyProblem(const std::string& staged, const std::string& copy);
