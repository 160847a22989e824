#include "install/database_swap.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "platform/file_digest.h"
#include "platform/files.h"

namespace {

// The swap as a sequence of steps that knows how far it got, so that a
// failure can put the previous database back under its own name.
class TDatabaseSwap {
 public:
  TDatabaseSwap(const std::string& stagedDb, const std::string& installFolder)
      : staged_(stagedDb),
        folder_(installFolder),
        installed_(installFolder + "/ZEB.mdb"),
        backup_(installFolder + "/ZEB.BKP"),
        pending_(installFolder + "/ZEB.mdb.novo") {}

  void Run() {
    PlaceCheckedCopy();
    KeepPreviousAsBackup();
    PutNewInPlace();
  }

 private:
  void PlaceCheckedCopy() {
    if (!platform::CopyFile(staged_, pending_)) Fail("cópia de " + staged_ + " para " + pending_);
    if (!platform::SyncPath(pending_)) Fail("gravação de " + pending_ + " no disco");
    const std::string problem = DatabaseCopyProblem(staged_, pending_);
    if (!problem.empty()) Fail("verificação de " + pending_ + ": " + problem);
  }

  void KeepPreviousAsBackup() {
    if (platform::FileExists(backup_) && !platform::DeleteFile(backup_))
      Fail("exclusão do backup anterior " + backup_);
    if (!platform::RenameFile(installed_, backup_)) Fail("renomeação de " + installed_ + " para " + backup_);
    previousMoved_ = true;
  }

  void PutNewInPlace() {
    if (!platform::RenameFile(pending_, installed_))
      Fail("renomeação de " + pending_ + " para " + installed_);
    newInPlace_ = true;
    if (!platform::SyncPath(folder_)) Fail("gravação da pasta " + folder_ + " no disco");
  }

  // True when the previous database is under "ZEB.mdb" again (or never left).
  bool Restore() {
    if (newInPlace_ && !platform::RenameFile(installed_, pending_)) return false;
    const bool restored = !previousMoved_ || platform::RenameFile(backup_, installed_);
    if (!restored) return false;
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

  std::string staged_, folder_, installed_, backup_, pending_;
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

void ReplaceInstalledDatabase(const std::string& stagedDb, const std::string& installFolder) {
  TDatabaseSwap(stagedDb, installFolder).Run();
}
