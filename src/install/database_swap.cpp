#include "install/database_swap.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "dbupdate/file_lock.h"
#include "platform/event_log.h"
#include "platform/file_digest.h"
#include "platform/files.h"

namespace {

// The swap as a sequence of steps that knows how far it got, so that a
// failure can put the previous database back under its own name.
class TDatabaseSwap {
 public:
  TDatabaseSwap(const std::string& stagedDb, const std::string& installFolder,
                const std::string& olderBackupName)
      : staged_(stagedDb),
        folder_(installFolder),
        installed_(installFolder + "/ZEB.mdb"),
        backup_(installFolder + "/ZEB.BKP"),
        pending_(installFolder + "/ZEB.mdb.novo"),
        olderBackup_(olderBackupName.empty() ? std::string() : installFolder + "/" + olderBackupName) {}

  void Run() {
    PlaceCheckedCopy();
    KeepPreviousOwnerAndMode();
    KeepPreviousAsBackup();
    PutNewInPlace();
  }

 private:
  void PlaceCheckedCopy() {
    if (!platform::CopyFile(staged_, pending_)) Fail("cópia de " + staged_ + " para " + pending_);
    if (!platform::SyncPath(pending_)) Fail("gravação de " + pending_ + " no disco");
    HoldNewDatabase();
    const std::string problem = DatabaseCopyProblem(staged_, pending_);
    if (!problem.empty()) Fail("verificação de " + pending_ + ": " + problem);
  }

  // The application's users keep their access, whoever runs the update.
  void KeepPreviousOwnerAndMode() {
    if (!platform::TakeOwnerAndMode(installed_, pending_)) Fail("permissões de " + pending_);
  }

  // Once renamed into place the new file is "ZEB.mdb" to the application,
  // which must not write into it while a failure could still take it back.
  void HoldNewDatabase() {
    try {
      newHold_.Acquire(pending_);
    } catch (const std::exception& e) {
      Fail(e.what());
    }
  }

  void KeepPreviousAsBackup() {
    if (platform::FileExists(backup_)) SetOlderBackupAside();
    if (!platform::RenameFile(installed_, backup_)) Fail("renomeação de " + installed_ + " para " + backup_);
    previousMoved_ = true;
  }

  void PutNewInPlace() {
    if (!platform::RenameFile(pending_, installed_))
      Fail("renomeação de " + pending_ + " para " + installed_);
    newInPlace_ = true;
    if (!platform::SyncPath(folder_)) Fail("gravação da pasta " + folder_ + " no disco");
  }

  void SetOlderBackupAside() {
    if (olderBackup_.empty()) {
      if (!platform::DeleteFile(backup_)) Fail("exclusão do backup anterior " + backup_);
      return;
    }
    if (!platform::RenameFile(backup_, olderBackup_))
      Fail("renomeação de " + backup_ + " para " + olderBackup_);
    olderSetAside_ = true;
    platform::LogEvent("repeated update: the previous backup is kept as " + olderBackup_);
  }

  // True when the previous database is under "ZEB.mdb" again (or never left).
  bool Restore() {
    if (newInPlace_ && !platform::RenameFile(installed_, pending_)) return false;
    const bool restored = !previousMoved_ || platform::RenameFile(backup_, installed_);
    if (!restored) return false;
    if (olderSetAside_) platform::RenameFile(olderBackup_, backup_);
    if (platform::FileExists(pending_)) platform::DeleteFile(pending_);
    platform::SyncPath(folder_);
    return true;
  }

  [[noreturn]] void Fail(const std::string& step) {
    const std::string outcome = Restore() ? "O banco de dados anterior foi mantido."
                                          : "O banco de dados anterior está em " + backup_ + ".";
    throw std::runtime_error("Não foi possível substituir o banco de dados ZEB.mdb (" + step + "). " +
                             outcome);
  }

  std::string staged_, folder_, installed_, backup_, pending_, olderBackup_;
  DatabaseFileHold newHold_;
  bool olderSetAside_ = false;
  bool previousMoved_ = false;
  bool newInPlace_ = false;
};

}  // namespace

// The staged file is the one the update wrote and closed, so a copy equal
// to it is the update's result; the quick check then proves it a file the
// engine opens and walks, every page where its tree says.
std::string DatabaseCopyProblem(const std::string& staged, const std::string& copy) {
  const std::optional<std::string> written = platform::FileDigest(staged, false);
  if (!written) return "não foi possível ler " + staged;
  const std::optional<std::string> placed = platform::FileDigest(copy, true);
  if (!placed) return "não foi possível ler " + copy;
  if (*placed != *written) return "a cópia não é igual a " + staged;
  try {
    TADOConnection connection;
    connection.LoginPrompt = false;
    connection.ConnectionString = AppDbFileConnectionString(copy);
    connection.Open();
    TADOQuery query(&connection);
    query.SQL.Add("PRAGMA quick_check");
    query.Open();
    const std::string verdict = query.Fields(0).AsString();
    return verdict == "ok" ? std::string() : verdict;
  } catch (const std::exception& e) {
    return e.what();
  }
}

void ReplaceInstalledDatabase(const std::string& stagedDb, const std::string& installFolder,
                              const std::string& olderBackupName) {
  TDatabaseSwap(stagedDb, installFolder, olderBackupName).Run();
}
