// The zeb-db tool, and a database made with the sqlcipher tool alone.
#include <QProcess>

#include "db_test_support.h"
#include "dbupdate/ado_query.h"

namespace {

// The exit status plus everything the tool wrote to each stream, compared byte for byte in the
// tests.
struct Result {
  int exitCode;
  std::string out;
  std::string err;
};

// Closing the write channel after sending the input gives the child end of input, so a program
// that reads commands from standard input, such as sqlcipher, can finish. Start and finish
// failures are non-fatal expectations, so the output gathered so far is still returned. Waiting is
// capped at 60 seconds.
Result RunProgram(const QString& program, const QStringList& arguments, const std::string& input = {}) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForStarted()) << program.toStdString();
  process.write(input.data(), static_cast<qint64>(input.size()));
  process.closeWriteChannel();
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

// No input is sent; the tool takes everything from its arguments.
Result ZebDb(const QStringList& arguments) { return RunProgram(ZEB_DB_TOOL, arguments); }

class ZebDbToolTest : public DbTest {
 protected:
  // File places a name in the scratch folder that DbTest provides, while Source resolves a path
  // inside the source tree.
  QString File(const std::string& name) const { return QString::fromStdString(Path(name)); }
  QString Source(const std::string& relative) const {
    return QString::fromStdString(std::string(ZEB_SOURCE_DIR) + "/" + relative);
  }
};

TEST_F(ZebDbToolTest, CreateQueryExecAndTables) {
  const QString db = File("ZEB.mdb");
  ASSERT_EQ(ZebDb({"create", db, Source("db/schema.sql"), Source("db/shipped-data.sql")}).exitCode, 0);

  const Result tables = ZebDb({"tables", db});
  // One table name per line, in exactly this order, with a trailing newline.
  EXPECT_EQ(tables.out,
            "TA_SISTEMA\nTB_OPERADORA\nTB_PLANO_REAJUSTE\nTB_COMUNICADO\nTB_REAJUSTE\nTB_ITEM_DESP_REAJUSTE\n"
            "TA_ITEM_DESP_ASST\n");

  // One exec argument may hold several statements separated by ';' and may use #MM/DD/YYYY# date
  // literals. The first name holds a real tab and a backslash so that the escaping in query output
  // is exercised.
  EXPECT_EQ(
      ZebDb({"exec", db,
             "INSERT INTO TB_OPERADORA (NR_REGS_OPER, DE_RAZAO_SOCIAL) VALUES ('1', 'a\tb\\c'), ('2', NULL);"
             "INSERT INTO TB_COMUNICADO (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, IN_TRANSMITIDO)"
             " VALUES ('1', #03/01/2006#, 1, 1)"})
          .exitCode,
      0);
  EXPECT_EQ(ZebDb({"query", db, "SELECT NR_REGS_OPER, DE_RAZAO_SOCIAL FROM TB_OPERADORA ORDER BY 1"}).out,
            "NR_REGS_OPER\tDE_RAZAO_SOCIAL\n1\ta\\tb\\\\c\n2\t\\N\n");
  // Lower-case keywords and table names still match, and #3/1/2006# without leading zeros equals
  // the stored #03/01/2006# (month first). The date prints as 2006-03-01, and the stored 1 prints
  // as True.
  EXPECT_EQ(ZebDb({"query", db,
                   "select DT_INIC_VIGN, IN_TRANSMITIDO from tb_comunicado where DT_INIC_VIGN = #3/1/2006#"})
                .out,
            "DT_INIC_VIGN\tIN_TRANSMITIDO\n2006-03-01\tTrue\n");
}

TEST_F(ZebDbToolTest, ErrorsGoToStandardErrorWithStatusOne) {
  const QString db = File("ZEB.mdb");
  // Created under a different password, so every later command without --password=outra fails to
  // open the file.
  ASSERT_EQ(ZebDb({"--password=outra", "create", db, Source("db/schema.sql")}).exitCode, 0);
  struct Row {
    QStringList arguments;
    std::string error;
  };
  // In order: create refuses an existing file; the default key cannot read the file; the right
  // password with an unknown table gives the database error with the path in parentheses; a
  // missing file is named by its full path.
  const Row rows[] = {
      {{"create", db, Source("db/schema.sql")}, "zeb-db: O arquivo " + db.toStdString() + " já existe.\n"},
      {{"tables", db}, "zeb-db: file is encrypted or is not a database: " + db.toStdString() + "\n"},
      {{"--password=outra", "query", db, "SELECT * FROM TB_NADA"},
       "zeb-db: no such table: TB_NADA (" + db.toStdString() + ")\n"},
      {{"tables", File("nada.mdb")}, "zeb-db: O arquivo " + Path("nada.mdb") + " não foi encontrado.\n"},
  };
  for (const Row& row : rows) {
    const Result result = ZebDb(row.arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, row.error);
    EXPECT_EQ(result.out, "");
  }
  // An unknown command prints the usage text instead of an error line, but still exits with status
  // 1.
  const Result usage = ZebDb({"sum", db});
  EXPECT_EQ(usage.exitCode, 1);
  EXPECT_NE(usage.err.find("usage: zeb-db"), std::string::npos);
  // The failed commands did not damage the database: it still opens under its own password.
  EXPECT_EQ(ZebDb({"--password=outra", "tables", db}).exitCode, 0);
}

TEST_F(ZebDbToolTest, AFailedCreateLeavesNoFile) {
  const std::string bad = Path("bad.sql");
  // Month 13 makes the second statement fail after the table was already created, which tests that
  // the partial file is removed.
  WriteFile(bad, "CREATE TABLE T (A INT);\nINSERT INTO T VALUES (#13/13/2006#);");
  const Result result = ZebDb({"create", File("ZEB.mdb"), QString::fromStdString(bad)});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "zeb-db: Syntax error in date in query expression '#13/13/2006#'.\n");
  EXPECT_FALSE(FileExists(Path("ZEB.mdb")));
}

// The recipe of docs/database-format.md: the sqlcipher tool alone.
TEST_F(ZebDbToolTest, ADatabaseMadeWithTheSqlcipherToolOpens) {
  const std::string path = Path("ZEB.mdb");
  // The key is set before the scripts are read, so the file is encrypted from its first page. The
  // date is stored as the text '2006-03-01 00:00:00', and the layer below must still match it with
  // #03/01/2006#.
  const Result made =
      RunProgram("sqlcipher", {QString::fromStdString(path)},
                 "PRAGMA key = 'k7!Qm3&Tz9';\n"
                 ".read " +
                     std::string(ZEB_SOURCE_DIR) +
                     "/db/schema.sql\n"
                     ".read " +
                     std::string(ZEB_SOURCE_DIR) +
                     "/db/shipped-data.sql\n"
                     "INSERT INTO TB_COMUNICADO (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, IN_TRANSMITIDO)"
                     " VALUES ('1', '2006-03-01 00:00:00', 1, 1);\n");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // An empty error stream is required as well, so an error inside either script fails the test
  // even when the exit status is 0.
  ASSERT_EQ(made.err, "");

  TADOConnection connection;
  // The layer finds ZEB.mdb through the application's connection string for this folder, so
  // opening proves it applies the same key that the sqlcipher commands set.
  connection.ConnectionString = AppDbConnectionString(dir_.path().toStdString());
  TADOQuery query(&connection);
  query.SQL.Add("SELECT * FROM TB_COMUNICADO WHERE DT_INIC_VIGN = #03/01/2006#");
  query.Open();
  // A row here shows that the date literal matched the text date written by sqlcipher.
  ASSERT_FALSE(query.Eof());
  EXPECT_TRUE(query.FieldByName("IN_TRANSMITIDO").AsBoolean());
  // Closed before zeb-db opens the same file.
  connection.Close();

  // Reads the version row that shipped-data.sql wrote through sqlcipher.
  EXPECT_EQ(ZebDb({"query", QString::fromStdString(path), "SELECT DE_VERSAO_BANCO FROM TA_SISTEMA"}).out,
            "DE_VERSAO_BANCO\n3.1.5\n");
  // And what the layer writes, the sqlcipher tool reads.
  EXPECT_EQ(RunProgram("sqlcipher", {QString::fromStdString(path)},
                       "PRAGMA key = 'k7!Qm3&Tz9';\nSELECT count(*) FROM TA_ITEM_DESP_ASST;\n")
                .out,
            "15\n");
}

}  // namespace
