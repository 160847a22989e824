// The whole transfer: its chain, the exclusive opening and its release.
#include "dbupdate/update_database.h"

#include <QProcess>
#include <algorithm>
#include <cctype>

#include "dbupdate/ado_connection.h"
#include "dbupdate/app_db.h"
#include "dbupdate/db_types.h"
#include "update/update_fixture.h"

namespace {

// Tests UpdateDatabase, which carries these tables, in this order, from the installed database
// into the staged one and reports through the fixture's wizard and dialogs. Cases write the sample
// without one table or with lowercased names, then count the staged rows per table in this order.
// An exclusive opening probe shows whether the installed file is held, either by a connection in
// this process or by another process's shared lock. When it is, UpdateDatabase must return false
// and leave both files byte for byte unchanged. A conversion error mid-table must propagate, keep
// the rows already written and release both files.
const std::vector<std::string> kTransferred{"TB_OPERADORA", "TB_PLANO_REAJUSTE", "TB_COMUNICADO",
                                            "TB_REAJUSTE", "TB_ITEM_DESP_REAJUSTE"};

std::string Lowercase(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The search resumes after the inserted text, so the replaced text is not searched again.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class UpdateDatabaseTest : public UpdateTest {
 protected:
  // An empty name removes no table; lowercasing rewrites every occurrence of each transferred
  // name, inserts included.
  void WriteSampleWithout(const std::string& missing, bool lowercaseNames = false) {
    std::vector<TOldTable> tables = SampleOldTables();
    std::erase_if(tables, [&](const TOldTable& table) { return table.name == missing; });
    std::string sql = JoinSql(tables);
    if (lowercaseNames)
      for (const std::string& name : kTransferred) sql = ReplaceAll(sql, name, Lowercase(name));
    WriteInstalledDatabase(sql);
  }

  std::vector<std::size_t> RowCounts(TADOConnection& staged) {
    std::vector<std::size_t> counts;
    for (const std::string& table : kTransferred)
      counts.push_back(Rows(staged, "SELECT * FROM " + table).size());
    return counts;
  }

  // Kept in staged_ so the returned reference outlives the call; callers close it before the next
  // case restages the file.
  TADOConnection& OpenStaged() {
    staged_.ConnectionString = AppDbConnectionString(StagingFolder());
    staged_.Open();
    return staged_;
  }

 private:
  TADOConnection staged_;

 protected:
  // What the engine says to an exclusive opening of the installed file now.
  std::string ExclusiveOpeningError() {
    // Returns the engine's message when the exclusive opening is refused, and "" when it succeeds.
    TADOConnection probe;
    probe.Mode = TConnectMode::cmShareExclusive;
    probe.ConnectionString = AppDbConnectionString(InstallFolder());
    try {
      probe.Open();
    } catch (const EDatabaseError& e) {
      return e.what();
    }
    return "";
  }

  void ExpectRefusedWithNothingTouched() {
    const std::string installed = ReadBytes(InstalledDb());
    const std::string staged = ReadBytes(StagedDb());
    // Captured before the call so the dialog can be compared with the engine's own words, and
    // asserted non-empty so the file is known to be held.
    const std::string engineText = ExclusiveOpeningError();
    ASSERT_FALSE(engineText.empty());

    EXPECT_FALSE(UpdateDatabase(wizard));

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, "Message");
    EXPECT_EQ(dialogs[0].text, engineText);
    // On refusal, SetBusy(false) is the only wizard call.
    EXPECT_EQ(wizard.calls, std::vector<std::string>{"SetBusy(false)"});
    EXPECT_EQ(ReadBytes(InstalledDb()), installed);
    EXPECT_EQ(ReadBytes(StagedDb()), staged);
  }
};

struct TChainCase {
  std::string missing;
  bool lowercaseNames;
  std::vector<std::size_t> rowCounts;  // in kTransferred order
};

TEST_F(UpdateDatabaseTest, ChainStopsAtTheFirstTableTheInstalledDatabaseLacks) {
  // Lowercase names give the same counts. A missing TB_OPERADORA leaves everything empty, and a
  // missing TB_PLANO_REAJUSTE still lets the communiqués through but not the readjustments or
  // items. A missing item table still yields the 15 codes of the completed 3.0.0 readjustment.
  const TChainCase cases[] = {
      // Two items carried over, the 3.0.0 readjustment completed to 15 codes.
      {"", false, {1, 2, 2, 2, 16}},
      {"", true, {1, 2, 2, 2, 16}},
      {"TB_OPERADORA", false, {0, 0, 0, 0, 0}},
      {"TB_PLANO_REAJUSTE", false, {1, 0, 2, 0, 0}},
      {"TB_COMUNICADO", false, {1, 2, 0, 0, 0}},
      {"TB_REAJUSTE", false, {1, 2, 2, 0, 0}},
      {"TB_ITEM_DESP_REAJUSTE", false, {1, 2, 2, 2, 15}},
  };
  for (const TChainCase& c : cases) {
    SCOPED_TRACE("without " + c.missing + (c.lowercaseNames ? ", lowercase names" : ""));
    std::filesystem::remove(InstalledDb());
    StageNewDatabase();
    WriteSampleWithout(c.missing, c.lowercaseNames);
    EXPECT_TRUE(UpdateDatabase(wizard));
    TADOConnection& staged = OpenStaged();
    EXPECT_EQ(RowCounts(staged), c.rowCounts);
    // In every case, the staged TA_SISTEMA reads 3.1.5 for both versions.
    EXPECT_EQ(Rows(staged, "SELECT * FROM TA_SISTEMA"), std::vector<std::string>{"3.1.5|3.1.5"});
    staged.Close();
  }
  // Across all cases, the successful updates make no wizard calls and show no dialog.
  EXPECT_TRUE(wizard.calls.empty());
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(UpdateDatabaseTest, CarriesTheRowsOverWithTheirRules) {
  WriteSampleWithout("");
  ASSERT_TRUE(UpdateDatabase(wizard));

  EXPECT_EQ(StagedRows("SELECT * FROM TB_OPERADORA"),
            std::vector<std::string>{"123456|Operadora Um|11.111.111/0001-11"});
  EXPECT_EQ(StagedRows("SELECT * FROM TB_PLANO_REAJUSTE ORDER BY SEQ_PLANO"),
            (std::vector<std::string>{"123456|1|4567|Plano A", "123456|2|999999999|Plano B"}));
  EXPECT_EQ(StagedRows("SELECT * FROM TB_COMUNICADO ORDER BY DT_INIC_VIGN DESC"),
            (std::vector<std::string>{"123456|2006-03-01|1|2006-02-15|True|3.0.0",
                                      "123456|2005-03-01|1|2005-02-15|True|2.0.7"}));
  EXPECT_EQ(StagedRows("SELECT * FROM TB_REAJUSTE ORDER BY DT_INIC_VIGN DESC"),
            (std::vector<std::string>{"123456|2006-03-01|1|1|1|10.5|\\N|S|0|999999999",
                                      "123456|2005-03-01|1|2|1|7.25|3|S|1.5|\\N"}));
  // The 3.0.0 item keeps its amounts and gets _ANTES copies; the 2.0.7 item gets none.
  std::vector<std::string> items{"123456|2006-03-01|1|1|1|16|100|5|100|\\N|5|\\N|franquia",
                                 "123456|2005-03-01|1|2|1|1|30|1|\\N|\\N|\\N|\\N|\\N"};
  // The 14 codes added to complete the 3.0.0 readjustment follow in this rowid order, with NULL
  // amounts and 0 in the next four columns.
  for (int code : {6, 3, 4, 2, 5, 37, 34, 20, 21, 22, 38, 23, 35, 7})
    items.push_back("123456|2006-03-01|1|1|1|" + std::to_string(code) + "|\\N|\\N|0|0|0|0|");
  EXPECT_EQ(StagedRows("SELECT * FROM TB_ITEM_DESP_REAJUSTE ORDER BY rowid"), items);
  EXPECT_EQ(StagedRows("SELECT * FROM TA_ITEM_DESP_ASST").size(), 15u);
}

TEST_F(UpdateDatabaseTest, InstalledDatabaseInUseByThisProcessIsRefused) {
  WriteSampleWithout("");
  {
    // An ordinary connection from this process is enough for the exclusive opening to fail.
    TADOConnection application;
    application.ConnectionString = AppDbConnectionString(InstallFolder());
    application.Open();
    ExpectRefusedWithNothingTouched();
  }
  // The block has closed the connection, so the same call now succeeds.
  wizard.calls.clear();
  EXPECT_TRUE(UpdateDatabase(wizard)) << "pressing Instalar again once the file is free";
}

TEST_F(UpdateDatabaseTest, InstalledDatabaseLockedByAnotherProcessIsRefused) {
  WriteSampleWithout("");
  QProcess application;
  // The shell takes a shared flock on the installed file, passed as $0, through descriptor 9,
  // prints "locked" and keeps the lock while it sleeps.
  application.start("sh", {"-c", "exec 9<\"$0\"; flock -s 9; echo locked; exec sleep 60",
                           QString::fromStdString(InstalledDb())});
  // Waiting for the line makes sure the lock is held before the refusal is checked.
  ASSERT_TRUE(application.waitForReadyRead(10000));
  ASSERT_EQ(application.readAll().trimmed(), "locked");

  ExpectRefusedWithNothingTouched();

  application.kill();
  application.waitForFinished();
  wizard.calls.clear();
  EXPECT_TRUE(UpdateDatabase(wizard));
}

TEST_F(UpdateDatabaseTest, ErrorInTheMiddleOfATableKeepsTheRowsBeforeAndReleasesBothFiles) {
  std::vector<TOldTable> tables = SampleOldTables();
  // TB_REAJUSTE gets a text PC_REAJUSTE whose second value 'abc' cannot convert.
  tables[4].sql =
      "CREATE TABLE TB_REAJUSTE (NR_REGS_OPER VARCHAR(20), DT_INIC_VIGN DATETIME, SEQ_COMUNICADO INTEGER,"
      " SEQ_PLANO INTEGER, SEQ_REAJUSTE INTEGER, PC_REAJUSTE VARCHAR(10));"
      "INSERT INTO TB_REAJUSTE VALUES ('123456', '2006-03-01 00:00:00', 1, 1, 1, '10.5'),"
      " ('123456', '2006-03-01 00:00:00', 1, 1, 2, 'abc'), ('123456', '2006-03-01 00:00:00', 1, 1, 3, '3');";
  // Confirms the replaced entry really is TB_REAJUSTE.
  ASSERT_EQ(tables[4].name, "TB_REAJUSTE");
  WriteInstalledDatabase(JoinSql(tables));
  const std::string installed = ReadBytes(InstalledDb());

  try {
    UpdateDatabase(wizard);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("'abc'"), std::string::npos) << e.what();
  }

  EXPECT_EQ(ReadBytes(InstalledDb()), installed);
  // Both files opening exclusively after the exception shows UpdateDatabase released them.
  EXPECT_EQ(ExclusiveOpeningError(), "");
  TADOConnection staged;
  staged.Mode = TConnectMode::cmShareExclusive;
  staged.ConnectionString = AppDbConnectionString(StagingFolder());
  ASSERT_NO_THROW(staged.Open());
  // Every table before TB_REAJUSTE arrived, TB_REAJUSTE kept only its first row, and the items
  // were never reached.
  EXPECT_EQ(RowCounts(staged), (std::vector<std::size_t>{1, 2, 2, 1, 0}));
  EXPECT_EQ(Rows(staged, "SELECT SEQ_REAJUSTE, PC_REAJUSTE FROM TB_REAJUSTE"),
            std::vector<std::string>{"1|10.5"});
}

}  // namespace
