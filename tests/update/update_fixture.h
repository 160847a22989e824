#pragma once
// Real encrypted databases in a temporary folder laid out as an update
// finds them: the installed "ZEB.mdb" in an installation folder and the new
// database staged in TempFolder + "InstZEB".
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dbupdate/update_context.h"
#include "session/dialogs.h"
#include "session/wizard_ops.h"

// Creates an encrypted database with the application's password from SQL.
void CreateDatabase(const std::string& file, const std::string& sql);
// Runs SQL on the folder's "ZEB.mdb".
void ExecSql(const std::string& folder, const std::string& sql);
// The rows of a statement on the folder's "ZEB.mdb", read through the access
// layer: columns joined by "|", a null as nullText.
std::vector<std::string> Rows(const std::string& folder, const std::string& statement,
                              const std::string& nullText = "\\N");
// The same on an open connection (opening one costs the key derivation).
std::vector<std::string> Rows(TADOConnection& connection, const std::string& statement,
                              const std::string& nullText = "\\N");
std::string ReadBytes(const std::string& file);
void WriteBytes(const std::string& file, const std::string& bytes);

// The tables of an installed database of version 3.0.0, as a user's file
// holds them; each piece is one table's DDL and rows.
struct TOldTable {
  std::string name;
  std::string sql;
};
std::vector<TOldTable> SampleOldTables();
std::string JoinSql(const std::vector<TOldTable>& tables);

// A wizard with no window: it records what the update asks of it.
class TRecordingWizard : public IWizardOps {
 public:
  std::vector<std::string> calls;

  void CloseWizard() override { calls.push_back("CloseWizard"); }
  void AbortWizard(const std::string& message) override { calls.push_back("AbortWizard: " + message); }
  void SetBusy(bool on) override { calls.push_back(on ? "SetBusy(true)" : "SetBusy(false)"); }
  void ShowPage(TWizardPage page) override {
    calls.push_back("ShowPage(" + std::to_string(static_cast<int>(page)) + ")");
  }
  void ShowInstallingMessage() override {}
  void Repaint() override {}
  int InstallType() const override { return 1; }
  std::string InstallFolderText() const override { return folder; }

  std::string folder;
};

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string InstallFolder() const { return root_ + "/inst"; }
  std::string StagingFolder() const { return root_ + "/tmp/InstZEB"; }
  std::string InstalledDb() const { return InstallFolder() + "/ZEB.mdb"; }
  std::string StagedDb() const { return StagingFolder() + "/ZEB.mdb"; }
  std::string Root() const { return root_; }

  void WriteInstalledDatabase(const std::string& sql) { CreateDatabase(InstalledDb(), sql); }
  // The staged database as the media ship it, as staging leaves it.
  void StageNewDatabase();
  // Both databases open, as TransferTable and CompleteExpenseItems need them.
  std::unique_ptr<TUpdateContext> OpenContext();

  std::vector<std::string> StagedRows(const std::string& statement, const std::string& nullText = "\\N") {
    return Rows(StagingFolder(), statement, nullText);
  }

  TRecordingWizard wizard;
  std::vector<DialogRecord> dialogs;

 private:
  QTemporaryDir dir_;
  std::string root_;
};
