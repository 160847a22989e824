#include "install/runtime_setup.h"

#include <exception>
#include <stdexcept>

#include "dbupdate/ado_query.h"
#include "install/dm_instala_zeb.h"
#include "install/staging_folder.h"
#include "platform/event_log.h"
#include "platform/files.h"
#include "platform/process.h"
#include "session/install_state.h"
#include "session/wizard_ops.h"

namespace {

bool EnterRuntimeStaging(IWizardOps& wizard) {
  InstallState.StagingFolder = InstallState.TempFolder + "InstADO";
  return PrepareStagingFolder(wizard, InstallState.StagingFolder,
                              "Diretório temporário de instalação não pôde ser criado!");
}

// Copies from read-only media stay writable, so that a later run can
// overwrite them and the clean-up can delete them.
void StageRuntimeFiles() {
  for (const char* name : DataAccessRuntimeFiles) {
    const std::string staged = InstallState.StagingFolder + "/" + name;
    platform::CopyFile(name, staged, platform::TCopyKind::staged);
    if (!platform::FileExists(staged)) continue;
    const int attr = platform::FileGetAttr(staged);
    if (attr >= 0 && (attr & platform::faReadOnly)) {
      platform::FileSetAttr(staged, attr & ~platform::faReadOnly);
    }
  }
}

bool StagedDatabaseOpens() {
  dmInstalaZEB->SetDatabasePath(InstallState.TempFolder + "InstZEB" + "/" + "zeb.mdb");
  try {
    dmInstalaZEB->adoInstalaZEB.Open();
    return true;
  } catch (const std::exception& error) {
    platform::LogEvent("database not opened: " + std::string(error.what()));
    return false;
  }
}

// The database as the application will use it: it opens, the engine finds
// it sound and it holds the version table. Empty when it does; otherwise
// what is wrong with it.
std::string StagedDatabaseProblem() {
  dmInstalaZEB->SetDatabasePath(InstallState.TempFolder + "InstZEB" + "/" + "zeb.mdb");
  try {
    dmInstalaZEB->adoInstalaZEB.Open();
    TADOQuery query(&dmInstalaZEB->adoInstalaZEB);
    query.SQL.Add("PRAGMA quick_check");
    query.Open();
    const std::string verdict = query.Fields(0).AsString();
    query.Close();
    if (verdict != "ok") return verdict;
    query.SQL.Clear();
    query.SQL.Add("SELECT DE_VERSAO_BANCO FROM TA_SISTEMA");
    query.Open();
    return "";
  } catch (const std::exception& error) {
    return error.what();
  }
}

void CloseTrialConnection() {
  try {
    dmInstalaZEB->adoInstalaZEB.Close();
  } catch (const std::exception&) {
    // A connection that will not close has nothing left to lose.
  }
}

// Whether both data-access disks were unpacked; aborts the wizard if not.
bool RuntimeDisksPresent(IWizardOps& wizard) {
  const char* missingMessage = nullptr;
  if (!platform::FileExists(InstallState.SourceFolder + "/disk.3")) {
    missingMessage = "Disco nº 1 do ADO não foi descompactado corretamente";
  } else if (!platform::FileExists(InstallState.SourceFolder + "/disk.4")) {
    missingMessage = "Disco nº 2 do ADO não foi descompactado corretamente";
  }
  if (missingMessage == nullptr) return true;
  platform::SetCurrentDir(InstallState.SourceFolder);
  wizard.AbortWizard(missingMessage);
  return false;
}

// Whatever the setup did, a database that still cannot be used must not
// be installed behind "Instalação concluída!".
bool MediaDatabaseUsable(IWizardOps& wizard) {
  const std::string problem = StagedDatabaseProblem();
  CloseTrialConnection();
  if (problem.empty()) return true;
  platform::LogEvent("media database not usable: " + problem);
  wizard.AbortWizard("O banco de dados da mídia, " + InstallState.SourceFolder +
                     "/ZEB.md_, não pôde ser aberto (" + problem + ").\rNada foi instalado.");
  return false;
}

}  // namespace

bool SetupDataAccessRuntime(IWizardOps& wizard) {
  if (!EnterRuntimeStaging(wizard)) return false;
  StageRuntimeFiles();
  platform::SetCurrentDir(InstallState.StagingFolder);
  if (!StagedDatabaseOpens()) {
    if (!RuntimeDisksPresent(wizard)) return false;
    RunAndWait("Setup.Exe", "/qnt", SW_HIDE);
  }
  CloseTrialConnection();
  return MediaDatabaseUsable(wizard);
}

bool RunAndWait(const std::string& program, const std::string& arguments, TShowMode /*showMode*/) {
  try {
    const std::string commandLine = "\"" + program + "\" " + arguments;
    std::vector<std::string> words = platform::SplitCommandLine(commandLine);
    if (words.empty()) return false;
    const std::string file = words.front();
    words.erase(words.begin());
    return platform::RunHiddenAndWait(file, words, platform::GetCurrentDir()).started;
  } catch (const std::exception& error) {
    throw std::runtime_error("Atenção. Houve um erro ao Compactar o arquivo. \n\rDescrição do Erro: " +
                             std::string(error.what()));
  }
}
