// The database step of an update and the swap that keeps the previous file.
#include "install/update_step.h"

#include <functional>

#include "dbupdate/ado_connection.h"
#include "dbupdate/app_db.h"
#include "install/database_swap.h"
#include "update/update_fixture.h"

namespace {

namespace fs = std::filesystem;

// Tests RunUpdateDatabaseStep and ReplaceInstalledDatabase against a sample 3.0.0 database
// installed as "ZEB.mdb" and the media database staged by the fixture. Each test checks the files
// left in the installation folder: "ZEB.mdb", the backup "ZEB.BKP" and the temporary copy
// "ZEB.mdb.novo". It also checks the calls recorded by the wizard and the dialogs shown. previous_
// holds the installed bytes at the last change, so tests can require that a refused or failed step
// leaves the file untouched. kKept is the sentence every swap error text is expected to end with.
const std::string kKept = "O banco de dados anterior foi mantido.";

class UpdateStepTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    WriteInstalledDatabase(JoinSql(SampleOldTables()));
    // Recorded only after the database is written, since those are the bytes that must survive a
    // failure.
    previous_ = ReadBytes(InstalledDb());
  }

  std::string Backup() const { return InstallFolder() + "/ZEB.BKP"; }
  std::string Pending() const { return InstallFolder() + "/ZEB.mdb.novo"; }

  void SetInstalledVersion(const std::string& version) {
    // The version is pasted into the statement as given; here it comes only from test literals.
    ExecSql(InstallFolder(), "UPDATE TA_SISTEMA SET DE_VERSAO_BANCO = '" + version + "';");
    // Changing the version changes the file's bytes, so the reference copy is taken again.
    previous_ = ReadBytes(InstalledDb());
  }

  // The previous database is still "ZEB.mdb", byte for byte, and no
  // temporary copy is left beside it.
  void ExpectPreviousDatabaseInPlace() {
    EXPECT_EQ(ReadBytes(InstalledDb()), previous_);
    EXPECT_FALSE(fs::exists(Pending()));
  }

  std::string previous_;
};

struct TPlacementCase {
  std::string installedName;
  std::string olderBackupName;  // "" for none
};

TEST_F(UpdateStepTest, NewDatabaseTakesThePlaceAndThePreviousBecomesTheBackup) {
  // The cases cover an older backup that must be replaced, no backup at all, and lowercase names.
  // Every case must end with exactly "ZEB.mdb" and "ZEB.BKP" in the folder.
  const TPlacementCase cases[] = {{"ZEB.mdb", "ZEB.BKP"}, {"ZEB.mdb", ""}, {"zeb.mdb", "zeb.bkp"}};
  for (const TPlacementCase& c : cases) {
    SCOPED_TRACE(c.installedName + " " + c.olderBackupName);
    // Each case starts from a fresh sample database with no backup, because the previous case left
    // an updated database and a backup.
    fs::remove(Backup());
    fs::remove(InstalledDb());
    WriteInstalledDatabase(JoinSql(SampleOldTables()));
    previous_ = ReadBytes(InstalledDb());
    fs::rename(InstalledDb(), InstallFolder() + "/" + c.installedName);
    if (!c.olderBackupName.empty()) WriteBytes(InstallFolder() + "/" + c.olderBackupName, "an older backup");
    // The previous case's step used up or changed the staged file, so the media database is copied
    // in again.
    StageNewDatabase();

    EXPECT_TRUE(RunUpdateDatabaseStep(wizard));

    EXPECT_EQ(ReadBytes(Backup()), previous_);
    EXPECT_EQ(std::distance(fs::directory_iterator(InstallFolder()), fs::directory_iterator()), 2)
        << "ZEB.mdb and ZEB.BKP only";
    TADOConnection installed;
    installed.ConnectionString = AppDbConnectionString(InstallFolder());
    installed.Open();
    EXPECT_EQ(Rows(installed, "SELECT * FROM TB_OPERADORA"),
              std::vector<std::string>{"123456|Operadora Um|11.111.111/0001-11"});
    // After the update the installed database holds 16 expense item rows, starting from the
    // sample's 3.
    EXPECT_EQ(Rows(installed, "SELECT * FROM TB_ITEM_DESP_REAJUSTE").size(), 16u);
    // Both version columns now read the product version that SetUp put in InstallState, 3.1.5.
    EXPECT_EQ(Rows(installed, "SELECT * FROM TA_SISTEMA"), std::vector<std::string>{"3.1.5|3.1.5"});
  }
  // A successful step makes no wizard call and shows no dialog in any of the cases.
  EXPECT_TRUE(wizard.calls.empty());
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(UpdateStepTest, NewerInstalledDatabaseIsLeftAlone) {
  // 3.1.6 is newer than the product's 3.1.5, so the step succeeds without touching the installed,
  // backup or staged file.
  SetInstalledVersion("3.1.6");
  const std::string staged = ReadBytes(StagedDb());

  EXPECT_TRUE(RunUpdateDatabaseStep(wizard));

  ExpectPreviousDatabaseInPlace();
  EXPECT_FALSE(fs::exists(Backup()));
  EXPECT_EQ(ReadBytes(StagedDb()), staged);
  EXPECT_TRUE(wizard.calls.empty());
}

TEST_F(UpdateStepTest, InstalledDatabaseInUseLeavesTheWizardOpen) {
  TADOConnection application;
  application.ConnectionString = AppDbConnectionString(InstallFolder());
  // This open connection keeps the installed file in use for the whole step.
  application.Open();

  EXPECT_FALSE(RunUpdateDatabaseStep(wizard));

  // A database in use turns the busy state off and shows one message, without aborting the wizard,
  // so the user can close the application and retry.
  EXPECT_EQ(wizard.calls, std::vector<std::string>{"SetBusy(false)"});
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].kind, "Message");
  ExpectPreviousDatabaseInPlace();
  EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(UpdateStepTest, ErrorsAbortTheWizardWithTheirTextAndKeepThePreviousDatabase) {
  // Each arrangement is paired with the exact abort text expected. An empty text means only the
  // "AbortWizard: " prefix is checked, because a staged file that is not a database is reported in
  // the engine's own wording.
  const std::vector<std::pair<std::string, std::function<void()>>> arrangements = {
      {"'' is not a valid integer value", [&] { SetInstalledVersion(""); }},
      {"'315b' is not a valid integer value", [&] { SetInstalledVersion("3.1.5b"); }},
      {"", [&] { WriteBytes(StagedDb(), "not a database"); }},
      {"Não foi possível substituir o banco de dados ZEB.mdb (renomeação de " + InstalledDb() + " para " +
           Backup() + "). " + kKept,
       [&] { fs::create_directories(Backup() + "/in-the-way"); }},
  };
  for (const auto& [message, arrange] : arrangements) {
    SCOPED_TRACE(message);
    // Each case starts from the updatable version 3.0.0; the first two arrangements then overwrite
    // it with a version that cannot be read.
    SetInstalledVersion("3.0.0");
    arrange();
    wizard.calls.clear();

    EXPECT_FALSE(RunUpdateDatabaseStep(wizard));

    ASSERT_EQ(wizard.calls.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a starts-with check.
    EXPECT_EQ(wizard.calls[0].rfind("AbortWizard: ", 0), 0u) << wizard.calls[0];
    if (!message.empty()) {
      EXPECT_EQ(wizard.calls[0], "AbortWizard: " + message);
    }
    ExpectPreviousDatabaseInPlace();
    EXPECT_TRUE(dialogs.empty());
    // Restores the staged database and removes any backup or blocking folder, so the next
    // arrangement starts clean.
    StageNewDatabase();
    fs::remove_all(Backup());
  }
}

struct TSwapCase {
  std::string name;
  std::string staged;  // bytes of the staged file; "" for none
  bool backupIsAFolder;
  // An empty step means the message is the check step followed by the engine's text, so only its
  // beginning is compared.
  std::string step;  // "" when the check's wording is the engine's
};

TEST_F(UpdateStepTest, FailedSwapPutsNothingInPlaceAndSaysWhichStep) {
  const std::string staged = Root() + "/staged.mdb";
  // The pending copy is verified after it is copied and before any rename, so a bad staged file
  // fails here.
  const std::string checkStep = "verificação de " + Pending() + ": ";
  const TSwapCase cases[] = {
      {"missing staged file", "", false, "cópia de " + staged + " para " + Pending()},
      {"staged file not a database", "texto", false, ""},
      {"backup name taken by a folder", ReadBytes(StagedDb()), true,
       "renomeação de " + InstalledDb() + " para " + Backup()},
  };
  for (const TSwapCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Backup());
    fs::remove(staged);
    if (!c.staged.empty()) WriteBytes(staged, c.staged);
    // A folder occupying the backup name makes the rename of ZEB.mdb fail; otherwise an existing
    // backup file is planted and must survive the failure unchanged.
    if (c.backupIsAFolder) fs::create_directories(Backup() + "/in-the-way");
    else WriteBytes(Backup(), "an older backup");

    try {
      ReplaceInstalledDatabase(staged, InstallFolder());
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      const std::string text = e.what();
      const std::string prefix = "Não foi possível substituir o banco de dados ZEB.mdb (";
      EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
      if (c.step.empty()) {
        // find equal to 0 requires the text to begin with the prefix followed directly by the
        // check step.
        EXPECT_EQ(text.find(prefix + checkStep), 0u) << text;
      } else {
        EXPECT_EQ(text, prefix + c.step + "). " + kKept);
      }
      EXPECT_TRUE(text.ends_with(kKept)) << text;
    }
    // Whichever step failed, ZEB.mdb keeps its bytes and no ZEB.mdb.novo remains.
    ExpectPreviousDatabaseInPlace();
    if (!c.backupIsAFolder) {
      EXPECT_EQ(ReadBytes(Backup()), "an older backup");
    }
  }
}

}  // namespace
