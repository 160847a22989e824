/*
 * Helpers that build encrypted application databases from SQL, run SQL on them, read their rows as
 * "|"-joined text and read or write raw file bytes. SampleOldTables supplies the tables of a
 * version 3.0.0 installation. UpdateTest lays out an update inside a temporary folder: an
 * installation folder "inst" and a staging folder "tmp/InstZEB". It copies in the media database,
 * which is built once per program from the shipped schema and data scripts. It also points the
 * global InstallState and the wizard at these folders and records every dialog, answering each
 * with mrOk. SetUp must create both folders before staging, because the copy needs its destination
 * folder to exist.
 */
#include "update/update_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "dbupdate/db_create.h"
#include "dbupdate/sql_script.h"
#include "session/install_state.h"

namespace fs = std::filesystem;

namespace {

// Paths are relative to ZEB_SOURCE_DIR, the source tree fixed at build time.
std::string SourceFile(const std::string& relative) {
  return ReadBytes(std::string(ZEB_SOURCE_DIR) + "/" + relative);
}

// The database of the media, built once per test program.
const std::string& NewDatabaseTemplate() {
  // Both are function-local statics. The folder and the database file therefore live until the
  // program ends, and they are created on the first call only; later tests copy this file instead
  // of running the scripts again.
  static QTemporaryDir dir;
  static const std::string file = [] {
    const std::string path = dir.path().toStdString() + "/ZEB.mdb";
    // The schema script runs first, so the tables exist before the shipped data is inserted.
    CreateDatabase(path, SourceFile("db/schema.sql") + SourceFile("db/shipped-data.sql"));
    return path;
  }();
  return file;
}

}  // namespace

// Every database made this way gets kAppDbPassword, the same password AppDbConnectionString is
// used with when reading it back.
void CreateDatabase(const std::string& file, const std::string& sql) {
  // One transaction: a commit per statement would cost a disk flush each.
  CreateDatabaseFile(file, kAppDbPassword, {"BEGIN;" + sql + "COMMIT;"});
}

void ExecSql(const std::string& folder, const std::string& sql) {
  TADOConnection connection;
  connection.ConnectionString = AppDbConnectionString(folder);
  connection.Open();
  // Wrapped like CreateDatabase, so a multi-statement script is applied in one transaction.
  RunScript(connection.Handle(), "BEGIN;" + sql + "COMMIT;");
  connection.Close();
}

std::vector<std::string> Rows(const std::string& folder, const std::string& statement,
                              const std::string& nullText) {
  TADOConnection connection;
  // Turned off so opening does not prompt for credentials.
  connection.LoginPrompt = false;
  connection.ConnectionString = AppDbConnectionString(folder);
  connection.Open();
  return Rows(connection, statement, nullText);
}

// Each row becomes its fields in column order, separated by "|". For example, the values 'A', NULL
// and 5 give "A|\N|5" with the default nullText. An empty result gives an empty vector.
std::vector<std::string> Rows(TADOConnection& connection, const std::string& statement,
                              const std::string& nullText) {
  TADOQuery query(&connection);
  query.SQL.Add(statement);
  std::vector<std::string> rows;
  for (query.Open(); !query.Eof(); query.Next()) {
    std::string row;
    for (int i = 0; i < query.FieldCount(); ++i) {
      if (i > 0) row += "|";
      // A null field is written as nullText rather than as an empty string, so tests can tell a
      // null from ''.
      row += query.Fields(i).IsNull() ? nullText : query.Fields(i).AsString();
    }
    rows.push_back(row);
  }
  return rows;
}

std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened throws instead of returning "", so a comparison never passes
  // against an absent file.
  if (!in) throw std::runtime_error("cannot read " + file);
  std::ostringstream bytes;
  // Streaming rdbuf in binary mode copies every byte unchanged, which byte-for-byte comparisons of
  // database files rely on.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& file, const std::string& bytes) {
  // Creates the file or replaces its contents; tests use it to plant non-database files and older
  // backups.
  std::ofstream(file, std::ios::binary) << bytes;
}

// Operator 123456 has two communiqués, listed newest first: one from 2006 marked 3.0.0 and one
// from 2005 marked 2.0.7. Its plans include one registered as '999999999'. Expense item code 1
// appears under both communiqués, and code 16 only under the 2006 one. Each row of TA_SISTEMA
// holds DE_VERSAO_BANCO '3.0.0' and DE_VERSAO_SISTEMA '3.0.2'.
std::vector<TOldTable> SampleOldTables() {
  return {
      {"TA_SISTEMA",
       "CREATE TABLE TA_SISTEMA (DE_VERSAO_BANCO VARCHAR(20), DE_VERSAO_SISTEMA VARCHAR(20));"
       "INSERT INTO TA_SISTEMA VALUES ('3.0.0', '3.0.2');"},
      {"TB_OPERADORA",
       "CREATE TABLE TB_OPERADORA (NR_REGS_OPER VARCHAR(20) NOT NULL PRIMARY KEY,"
       " DE_RAZAO_SOCIAL VARCHAR(120), NR_CNPJ VARCHAR(18));"
       "INSERT INTO TB_OPERADORA VALUES ('123456', 'Operadora Um', '11.111.111/0001-11');"},
      {"TB_PLANO_REAJUSTE",
       "CREATE TABLE TB_PLANO_REAJUSTE (NR_REGS_OPER VARCHAR(20) NOT NULL, SEQ_PLANO INTEGER NOT NULL,"
       " NR_REG_PLANO VARCHAR(20), DE_PLANO VARCHAR(120), PRIMARY KEY (NR_REGS_OPER, SEQ_PLANO));"
       "INSERT INTO TB_PLANO_REAJUSTE VALUES ('123456', 1, '4567', 'Plano A'),"
       " ('123456', 2, '999999999', 'Plano B');"},
      {"TB_COMUNICADO",
       "CREATE TABLE TB_COMUNICADO (NR_REGS_OPER VARCHAR(20) NOT NULL, DT_INIC_VIGN DATETIME NOT NULL,"
       " SEQ_COMUNICADO INTEGER NOT NULL, DT_COMUNICADO DATETIME, IN_TRANSMITIDO BOOLEAN,"
       " VERSAO_ZEB VARCHAR(20), PRIMARY KEY (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO));"
       "INSERT INTO TB_COMUNICADO VALUES"
       " ('123456', '2006-03-01 00:00:00', 1, '2006-02-15 00:00:00', 1, '3.0.0'),"
       " ('123456', '2005-03-01 00:00:00', 1, '2005-02-15 00:00:00', 1, '2.0.7');"},
      {"TB_REAJUSTE",
       "CREATE TABLE TB_REAJUSTE (NR_REGS_OPER VARCHAR(20) NOT NULL, DT_INIC_VIGN DATETIME NOT NULL,"
       " SEQ_COMUNICADO INTEGER NOT NULL, SEQ_PLANO INTEGER NOT NULL, SEQ_REAJUSTE INTEGER NOT NULL,"
       " PC_REAJUSTE DOUBLE, CD_MOTIVO_REAJUSTE INTEGER, LG_INT_FRANQ_COPART CHAR(1),"
       " PC_REAJ_COPART_FRANQ DOUBLE, CD_PLANO_OPER VARCHAR(20),"
       " PRIMARY KEY (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE));"
       "INSERT INTO TB_REAJUSTE VALUES"
       " ('123456', '2006-03-01 00:00:00', 1, 1, 1, 10.5, 0, 'S', NULL, NULL),"
       " ('123456', '2005-03-01 00:00:00', 1, 2, 1, 7.25, 3, 'S', 1.5, NULL);"},
      {"TB_ITEM_DESP_REAJUSTE",
       "CREATE TABLE TB_ITEM_DESP_REAJUSTE (NR_REGS_OPER VARCHAR(20) NOT NULL,"
       " DT_INIC_VIGN DATETIME NOT NULL, SEQ_COMUNICADO INTEGER NOT NULL, SEQ_PLANO INTEGER NOT NULL,"
       " SEQ_REAJUSTE INTEGER NOT NULL, CD_ITEM_DESP_ASST INTEGER NOT NULL, VL_FRANQUIA_ITEM CURRENCY,"
       " PC_FRANQUIA_ITEM DOUBLE, TX_OBSERVACAO MEMO, PRIMARY KEY (NR_REGS_OPER, DT_INIC_VIGN,"
       " SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE, CD_ITEM_DESP_ASST));"
       "INSERT INTO TB_ITEM_DESP_REAJUSTE VALUES"
       " ('123456', '2006-03-01 00:00:00', 1, 1, 1, 16, 100.0, 5.0, 'franquia'),"
       " ('123456', '2006-03-01 00:00:00', 1, 1, 1, 1, 50.0, 2.0, NULL),"
       " ('123456', '2005-03-01 00:00:00', 1, 2, 1, 1, 30.0, 1.0, NULL);"},
  };
}

std::string JoinSql(const std::vector<TOldTable>& tables) {
  std::string sql;
  // Pieces are joined in vector order, so each table is created before any later piece's rows are
  // inserted.
  for (const TOldTable& table : tables) sql += table.sql;
  return sql;
}

void UpdateTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  root_ = dir_.path().toStdString();
  fs::create_directories(InstallFolder());
  fs::create_directories(StagingFolder());
  StageNewDatabase();
  InstallState.ProductVersion = "3.1.5";
  // The trailing slash matters because the staging folder is TempFolder followed by "InstZEB".
  InstallState.TempFolder = root_ + "/tmp/";
  InstallState.InstallFolder = InstallFolder();
  wizard.folder = InstallFolder();
  // Every dialog the code under test shows is appended to dialogs and answered with mrOk, so no
  // window ever waits for input.
  SetDialogResponder([this](const DialogRecord& dialog) {
    dialogs.push_back(dialog);
    return mrOk;
  });
}

void UpdateTest::StageNewDatabase() {
  // overwrite_existing lets a test restage after it has overwritten or consumed the staged file.
  fs::copy_file(NewDatabaseTemplate(), StagedDb(), fs::copy_options::overwrite_existing);
}

// Clears the responder, because its lambda captures this fixture, which is destroyed after the
// test.
void UpdateTest::TearDown() { SetDialogResponder({}); }

std::unique_ptr<TUpdateContext> UpdateTest::OpenContext() {
  auto ctx = std::make_unique<TUpdateContext>(InstallFolder(), StagingFolder());
  ctx->OldDb.Open();
  // OldDb must be open before its table names can be listed into OldTableNames.
  ctx->OldDb.GetTableNames(ctx->OldTableNames, false);
  ctx->NewDb.Open();
  return ctx;
}
