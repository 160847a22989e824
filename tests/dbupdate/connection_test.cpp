// Opening, connection strings, table names and the file lock.
#include <QProcess>
#include <fstream>
#include <functional>
#include <random>

#include "db_test_support.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/connection_string.h"
#include "dbupdate/db_create.h"

namespace {

// Returns the error text of a failed Open, or "opened" on success. A failure must also leave the
// connection disconnected, or the check fails.
std::string OpenError(TADOConnection& connection) {
  try {
    connection.Open();
  } catch (const EDatabaseError& error) {
    EXPECT_FALSE(connection.Connected());
    return error.what();
  }
  return "opened";
}

class ConnectionTest : public DbTest {};

TEST_F(ConnectionTest, FilesThatAreNotTheDatabaseFailAtOpenNamingTheFile) {
  const std::string notADatabase = "file is encrypted or is not a database: ";
  struct Row {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string expectedPrefix;
  };
  // Each row makes a file at a path named after the row, then opens it exclusively. Only the
  // missing file gets the not-found message. Every other shape reads as not a database, including
  // a file with another password and a plain SQLite file.
  const Row rows[] = {
      {"wrong password",
       [](const std::string& p) { CreateDatabaseFile(p, "outra senha", {"CREATE TABLE T (A INT)"}); },
       notADatabase},
      {"empty file", [](const std::string& p) { WriteFile(p, ""); }, notADatabase},
      {"text file", [](const std::string& p) { WriteFile(p, "Provider=Microsoft.Jet.OLEDB.4.0\r\n"); },
       notADatabase},
      {"plain SQLite file",
       [](const std::string& p) { CreateDatabaseFile(p, "", {"CREATE TABLE T (A INT)"}); }, notADatabase},
      {"random bytes",
       [](const std::string& p) {
         // The fixed seed 7 makes the same bytes on every run, so a failure repeats.
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(random());
         WriteFile(p, bytes);
       },
       notADatabase},
      {"Jet file",
       [](const std::string& p) {
         // The file is 20 header bytes plus 4076 filler bytes, 4096 in all. A file shaped like the
         // row's name still fails as not a database.
         WriteFile(p, std::string("\0\1\0\0Standard Jet DB\0", 20) + std::string(4076, 'x'));
       },
       notADatabase},
      {"missing", [](const std::string&) {}, "O arquivo "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = Path(std::string(row.name) + ".mdb");
    row.make(path);
    TADOConnection connection;
    Configure(connection, path, TConnectMode::cmShareExclusive);
    const std::string message = OpenError(connection);
    // rfind with start 0 can only match at position 0, so this checks for a prefix.
    EXPECT_EQ(message.rfind(row.expectedPrefix, 0), 0u) << message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
    // The lock went with the failure: the same opening fails the same way.
    EXPECT_EQ(OpenError(connection), message);
  }
  // A connection with no connection string fails the provider check, and the message shows an
  // empty provider name.
  EXPECT_EQ(OpenError(*std::make_unique<TADOConnection>()), "Provedor desconhecido na cadeia de conexão: ''");
}

TEST_F(ConnectionTest, OpeningNeverCreatesAFile) {
  const std::string path = Path("ZEB.mdb");
  TADOConnection connection;
  Configure(connection, path);
  // The not-found report must come without any file being left behind. That holds even after
  // GetTableNames and SetConnected also try to open.
  EXPECT_EQ(OpenError(connection), "O arquivo " + path + " não foi encontrado.");
  std::vector<std::string> names;
  EXPECT_THROW(connection.GetTableNames(names), EDatabaseError);
  EXPECT_THROW(connection.SetConnected(true), EDatabaseError);
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(path + "-journal"));
}

TEST_F(ConnectionTest, FileNameIsMatchedWithoutRegardToCase) {
  MakeDatabase("ZEB.mdb", ApplicationSchema());
  TADOConnection connection;
  Configure(connection, Path("zeb.MDB"));
  connection.SetConnected(true);
  connection.SetConnected(true);  // the current state: nothing happens
  EXPECT_TRUE(connection.Connected());
  // FileName gives the name as it is on disk, not as written in the connection string.
  EXPECT_EQ(connection.FileName(), Path("ZEB.mdb"));
  EXPECT_EQ(Rows(connection, "SELECT DE_VERSAO_BANCO FROM TA_SISTEMA"), std::vector<std::string>{"3.1.5"});
  connection.SetConnected(false);
  EXPECT_FALSE(connection.Connected());
  connection.Close();  // harmless when closed
}

TEST_F(ConnectionTest, BothConnectionStringFormsOpenTheDatabase) {
  MakeDatabase("ZEB.mdb", ApplicationSchema());
  const std::string folder = dir_.path().toStdString();
  EXPECT_EQ(AppDbConnectionString(folder),
            "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=" + folder +
                "/ZEB.mdb;Jet OLEDB:Database Password=\"k7!Qm3&Tz9\";Persist Security Info=False");
  // This form differs from AppDbConnectionString in clause order and in its lower-case file name.
  // It also has blanks around one equals sign and a trailing blank. Both forms must reach the same
  // 15-row table.
  const std::string dataModuleForm = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder +
                                     "/zeb.mdb;Persist Security Info=False;Jet OLEDB:Database Password = \"" +
                                     kAppDbPassword + "\" ";
  for (const std::string& text : {AppDbConnectionString(folder), dataModuleForm}) {
    TADOConnection connection;
    connection.ConnectionString = text;
    connection.Open();
    EXPECT_EQ(Rows(connection, "SELECT count(*) FROM TA_ITEM_DESP_ASST"), std::vector<std::string>{"15"});
  }
}

TEST(ConnectionStringTest, ClausesAreReadWithoutRegardToCaseAndBlanks) {
  const TConnectionParams app = ParseConnectionString(AppDbConnectionString("/inst"));
  EXPECT_EQ(app.provider, "Microsoft.Jet.OLEDB.4.0");
  EXPECT_EQ(app.userId, "Admin");
  EXPECT_EQ(app.dataSource, "/inst/ZEB.mdb");
  EXPECT_EQ(app.password, "k7!Qm3&Tz9");
  EXPECT_FALSE(app.persistSecurityInfo);

  // Keywords match in any case, with blanks around names and values. A double-quoted value may
  // hold semicolons, and inside a single-quoted value two quotes read as one.
  const TConnectionParams other = ParseConnectionString(
      " provider = microsoft.jet.oledb.4.0 ; DATA SOURCE=\"/tmp/a b;c/ZEB.mdb\";PERSIST SECURITY INFO=true;"
      "jet oledb:database password = 'it''s;\"x\"' ;");
  EXPECT_EQ(other.dataSource, "/tmp/a b;c/ZEB.mdb");
  EXPECT_EQ(other.password, "it's;\"x\"");
  EXPECT_TRUE(other.persistSecurityInfo);
}

TEST(ConnectionStringTest, BadStringsAreClearErrors) {
  struct Row {
    const char* text;
    const char* message;
  };
  // Each row is a distinct failure: an unknown or absent provider, no Data Source, an unclosed
  // quote, an unknown keyword, a non-boolean Persist Security Info, and a clause with no equals
  // sign.
  const Row rows[] = {
      {"Provider=SQLOLEDB;Data Source=/a/ZEB.mdb", "Provedor desconhecido na cadeia de conexão: 'SQLOLEDB'"},
      {"Data Source=/a/ZEB.mdb", "Provedor desconhecido na cadeia de conexão: ''"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin",
       "A cadeia de conexão não indica o arquivo do banco de dados (Data Source)."},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a;Jet OLEDB:Database Password=\"abc",
       "Cadeia de conexão inválida: aspas sem fechamento no valor de 'Jet OLEDB:Database Password'"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a;Senha=x",
       "Palavra-chave desconhecida na cadeia de conexão: 'Senha'"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a;Persist Security Info=talvez",
       "Cadeia de conexão inválida: valor 'talvez' de 'Persist Security Info'"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;/a/ZEB.mdb", "Cadeia de conexão inválida: '/a/ZEB.mdb'"},
  };
  for (const Row& row : rows) {
    try {
      ParseConnectionString(row.text);
      ADD_FAILURE() << "accepted: " << row.text;
    } catch (const EDatabaseError& error) {
      EXPECT_STREQ(error.what(), row.message);
    }
  }
}

// Any folder name a file system allows reads back whole, and an ordinary
// one is written as it is.
TEST(ConnectionStringTest, EveryFolderNameReadsBackWhole) {
  struct Row {
    std::string folder;
    bool quoted;
  };
  // quoted says whether the folder came back wrapped in double quotes. Folders holding ';' or '='
  // are quoted. Blanks, apostrophes and inner double quotes alone are not.
  const Row rows[] = {
      {"/opt/Orvane/ZEB", false},
      {"/home/ana/Meus Programas/Zeb \"3\" d'Ávila", false},
      {"/dados/Zeb;2006", true},
      {"/x;Data Source=/other", true},
      {"/a=b", true},
      {"/q/\";\"\"", true},
      {"/p/x;Jet OLEDB:Database Password=nada", true},
  };
  for (const Row& row : rows) {
    const std::string text = AppDbConnectionString(row.folder);
    const TConnectionParams params = ParseConnectionString(text);
    EXPECT_EQ(params.dataSource, row.folder + "/ZEB.mdb") << text;
    EXPECT_EQ(params.password, kAppDbPassword) << text;
    // When quoted, the first 'Data Source="' must be the Data Source clause itself. When not
    // quoted, the text must hold no 'Data Source="' anywhere.
    EXPECT_EQ(text.find("Data Source=\""), row.quoted ? text.find("Data Source=") : std::string::npos)
        << text;
  }
  // A blank at either edge, or a leading apostrophe, also forces double quotes. Otherwise the
  // parser would trim the blank or read the apostrophe as quoting.
  EXPECT_EQ(ConnectionStringValue(" blank at the edge "), "\" blank at the edge \"");
  EXPECT_EQ(ConnectionStringValue("'starts with a quote"), "\"'starts with a quote\"");
}

TEST(ConnectionStringTest, MaskHidesOnlyThePassword) {
  EXPECT_EQ(MaskConnectionString(AppDbConnectionString("/inst")),
            "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=/inst/ZEB.mdb;"
            "Jet OLEDB:Database Password=\"***\";Persist Security Info=False");
  // Only the value becomes ***. The blanks around the equals sign and the trailing blank stay, and
  // the unquoted value 'x y' is masked whole.
  EXPECT_EQ(MaskConnectionString("Data Source=/a;Jet OLEDB:Database Password = x y "),
            "Data Source=/a;Jet OLEDB:Database Password = *** ");
  // Unreadable, the password cannot be told apart from the rest.
  EXPECT_EQ(MaskConnectionString("Data Source=\"/a;Jet OLEDB:Database Password=x"), "***");
}

TEST_F(ConnectionTest, TableNamesAreUserTablesAndViewsInTheEnginesOrder) {
  const std::string path =
      MakeDatabase("ZEB.mdb",
                   "CREATE TABLE tb_operadora (NR_REGS_OPER VARCHAR(20) PRIMARY KEY);"
                   "CREATE INDEX IX_OPER ON tb_operadora (NR_REGS_OPER);"
                   "CREATE VIEW V_OPER AS SELECT * FROM tb_operadora;"
                   "CREATE TABLE TB_CONTADOR (ID INTEGER PRIMARY KEY AUTOINCREMENT, X INT);"
                   "INSERT INTO TB_CONTADOR (X) VALUES (1);"
                   "CREATE TABLE A_ULTIMA (X INT);");
  TADOConnection connection;
  Configure(connection, path);
  // The vector starts non-empty to show that GetTableNames replaces its contents. Indexes never
  // appear. The true argument adds the engine's own sqlite_sequence table, which the AUTOINCREMENT
  // column creates.
  std::vector<std::string> names{"left over"};
  connection.GetTableNames(names, false);  // opens
  EXPECT_TRUE(connection.Connected());
  // Names come in creation order, not sorted: A_ULTIMA comes last even though it would sort first.
  EXPECT_EQ(names, (std::vector<std::string>{"tb_operadora", "V_OPER", "TB_CONTADOR", "A_ULTIMA"}));
  connection.GetTableNames(names, true);
  EXPECT_EQ(names, (std::vector<std::string>{"tb_operadora", "V_OPER", "TB_CONTADOR", "sqlite_sequence",
                                             "A_ULTIMA"}));
}

TEST_F(ConnectionTest, ExclusiveModeKeepsOtherConnectionsOut) {
  const std::string path = MakeDatabase("ZEB.mdb", ApplicationSchema());
  const std::string inUse = "O arquivo " + path + " já está em uso por outro processo.";
  using M = TConnectMode;
  struct Row {
    M first;
    M second;
    bool secondOpens;
  };
  // Each row opens a first connection in one mode and then tries a second. Two non-exclusive modes
  // share the file, but exclusive on either side keeps the second out.
  const Row rows[] = {
      {M::cmUnknown, M::cmUnknown, true},
      {M::cmShareDenyNone, M::cmUnknown, true},
      {M::cmUnknown, M::cmShareExclusive, false},
      {M::cmShareExclusive, M::cmUnknown, false},
      {M::cmShareExclusive, M::cmShareDenyNone, false},
      {M::cmShareExclusive, M::cmShareExclusive, false},
  };
  for (const Row& row : rows) {
    // The trace label packs both modes into one number, with the first mode in the tens.
    SCOPED_TRACE(static_cast<int>(row.first) * 10 + static_cast<int>(row.second));
    TADOConnection first, second;
    Configure(first, path, row.first);
    Configure(second, path, row.second);
    first.Open();
    EXPECT_EQ(OpenError(second), row.secondOpens ? "opened" : inUse);
    first.Close();
    second.Close();
    // Once the first is closed, the second opens in any mode.
    second.Open();
  }
}

// Another process holding the lock, as the running application would:
// flock(1) keeps it until its command, reading standard input, sees the end
// of it. With -o only flock itself holds the lock, so killing it is enough.
class LockHolder {
 public:
  LockHolder(const std::string& path, bool exclusive) {
    process_.start("/usr/bin/flock", {"-o", exclusive ? "-x" : "-s", QString::fromStdString(path), "-c",
                                      "echo locked; read unused"});
    // echo runs only once flock holds the lock, so readable output means the lock is taken. The
    // 10-second limit keeps a stuck flock from hanging the test.
    EXPECT_TRUE(process_.waitForReadyRead(10000)) << "flock did not take the lock";
  }
  ~LockHolder() {
    // Closing standard input ends the read, so the command and flock exit and the lock is
    // released. kill is the fallback after 10 seconds.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished();
  }

 private:
  QProcess process_;
};

// With -n, flock fails at once instead of waiting. The exit code is 0 when the lock could be taken
// and 1 when it is held.
int FlockExitCode(const std::string& path, const char* mode) {
  return QProcess::execute("/usr/bin/flock", {"-n", mode, QString::fromStdString(path), "true"});
}

TEST_F(ConnectionTest, AnotherProcessHoldingTheFileFollowsTheSameRule) {
  const std::string path = MakeDatabase("ZEB.mdb", ApplicationSchema());
  const std::string inUse = "O arquivo " + path + " já está em uso por outro processo.";
  {
    // A shared lock held by another process keeps an exclusive opening out but lets a shared one
    // in.
    LockHolder running(path, false);
    TADOConnection exclusive, shared;
    Configure(exclusive, path, TConnectMode::cmShareExclusive);
    Configure(shared, path);
    EXPECT_EQ(OpenError(exclusive), inUse);
    EXPECT_EQ(OpenError(shared), "opened");
  }
  {
    // An exclusive lock held by another process keeps out even a shared opening.
    LockHolder running(path, true);
    TADOConnection shared;
    Configure(shared, path);
    EXPECT_EQ(OpenError(shared), inUse);
  }
  // And the other way round: what this layer holds, flock sees.
  TADOConnection exclusive;
  Configure(exclusive, path, TConnectMode::cmShareExclusive);
  exclusive.Open();
  // An exclusive connection makes even a shared flock fail. A shared connection blocks only an
  // exclusive flock. After Close, both flock modes succeed.
  EXPECT_EQ(FlockExitCode(path, "-s"), 1);
  exclusive.Close();
  TADOConnection shared;
  Configure(shared, path);
  shared.Open();
  EXPECT_EQ(FlockExitCode(path, "-s"), 0);
  EXPECT_EQ(FlockExitCode(path, "-x"), 1);
  shared.Close();
  EXPECT_EQ(FlockExitCode(path, "-x"), 0);
}

TEST_F(ConnectionTest, ClosingCommitsPostsAndClosesOpenQueries) {
  const std::string path = MakeDatabase("ZEB.mdb", ApplicationSchema());
  TADOQuery query;
  {
    TADOConnection connection;
    Configure(connection, path);
    query.Connection = &connection;
    query.SQL.Add("SELECT * FROM TB_OPERADORA");
    query.Open();
    for (const char* registration : {"1", "2", "3"}) {
      query.Append();
      query.FieldByName("NR_REGS_OPER").SetAsString(registration);
      query.Post();
    }
  }  // released without Close
  EXPECT_FALSE(query.Active());
  TADOConnection reader;
  Configure(reader, path);
  EXPECT_EQ(Rows(reader, "SELECT NR_REGS_OPER FROM TB_OPERADORA ORDER BY 1"),
            (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ConnectionTest, ExecuteRunsStatementsWithJetDates) {
  const std::string path = MakeDatabase("ZEB.mdb", ApplicationSchema());
  TADOConnection connection;
  Configure(connection, path);
  // Jet date literals between # marks are accepted, with or without leading zeros, and both
  // statements of one Execute run. The date is stored with a time part, but AsString drops a
  // midnight time.
  connection.Execute(
      "INSERT INTO TB_COMUNICADO (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO) VALUES ('1', #03/01/2006#, "
      "1);\n"
      "UPDATE TB_COMUNICADO SET VERSAO_ZEB = '3.0.0' WHERE DT_INIC_VIGN = #3/1/2006#;");
  EXPECT_EQ(Rows(connection, "SELECT DT_INIC_VIGN, VERSAO_ZEB FROM TB_COMUNICADO"),
            std::vector<std::string>{"2006-03-01|3.0.0"});
  EXPECT_EQ(Rows(connection, "SELECT DT_INIC_VIGN || '' FROM TB_COMUNICADO"),
            std::vector<std::string>{"2006-03-01 00:00:00"});
  try {
    connection.Execute("INSERT INTO TB_NADA VALUES (1)");
    ADD_FAILURE();
  } catch (const EDatabaseError& error) {
    // Engine errors carry the database path in parentheses after the engine's own message.
    EXPECT_EQ(std::string(error.what()), "no such table: TB_NADA (" + path + ")");
  }
}

}  // namespace
