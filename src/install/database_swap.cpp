#include "install/database_swap.h"

#include <exception>
#include <stdexcept>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "dbupdate/file_lock.h"
#include "platform/event_log.h"
#include "platform/files.h"

namespace {

// Empty when the file opens with the password and the engine finds it
// sound; otherwise what is wrong with it.
std::string DatabaseFileProblem(const std::string& file) {
  try {
    TADOConnection connection;
    connection.LoginPrompt = false;
    connection.ConnectionString = AppDbFileConnectionString(file);
    connection.Open();
    TADOQuery query(&connection);
    // The full check: besides every page's checksum it matches every index
    // entry against its row, so nothing the engine would trip over later
    // replaces the user's database.
    query.SQL.Add("PRAGMA integrity_check");
    query.Open();
    const std::string verdict = query.Fields(0).AsString();
    return verdict == "ok" ? std::string() : verdict;
  } catch (const std::exception& e) {
    return e.what();
  }
}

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
    const std::string problem = DatabaseFileProblem(pending_);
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
    if (!platform::RenameFile(backup_, olderBackup_)) Fail("renomeação de " + backup_ + " para " + olderBackup_);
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

void ReplaceInstalledDatabase(const std::string& stagedDb, const std::string& installFolder,
                              const std::string& olderBackupName) {
  TDatabaseSwap(stagedDb, installFolder, olderBackupName).Run();
}
