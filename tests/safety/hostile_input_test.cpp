// Broken, foreign and hostile input, one row each: every run ends with the
// expected message, the user's previous database survives (byte for byte,
// or as ZEB.BKP beside a complete update), and no file outside the
// installer's own reach is written through a planted link.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <functional>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "install_fixture.h"
#include "safety/safety_support.h"
#include "sweep_database.h"

namespace {

// The folders of one row; a row may move the installation or the
// temporary folder. `outside` holds what a planted link points at.
struct THostileSetup {
  std::string root, install, temp, system;
  std::string Outside() const { return root + "/outside"; }
  std::string Victim() const { return Outside() + "/victim.txt"; }
  std::string VictimFolder() const { return Outside() + "/dir"; }
};

enum class TEnd { completes, stops };

struct THostileRow {
  const char* name;
  int installType;
  std::function<void(THostileSetup&)> prepare;
  TEnd end;
  const char* kind;  // of the last dialog, when the run stops
  std::function<std::string(const THostileSetup&)> message;
  bool alsoUnattended = false;
};
void PrintTo(const THostileRow& row, std::ostream* out) { *out << row.name; }

// Path of the installed database in whatever folder `s.install` names at the time of the call, so
// it follows a row that moved the installation.
std::string Db(const THostileSetup& s) { return s.install + "/ZEB.mdb"; }

// Keeps only the first `size` bytes. A file already shorter is rewritten unchanged, because
// `substr` stops at the end. For example, Truncate(db, 3000) on a 64 KiB database leaves 3000
// bytes.
void Truncate(const std::string& file, size_t size) { WriteFile(file, ContentOf(file).substr(0, size)); }

// Replaces the installed database at Db(s) with one built by WriteInstalledDatabase, handing it
// the row's SQL.
void WriteWithDatabase(THostileSetup& s, const std::string& sql) { WriteInstalledDatabase(Db(s), sql); }

// Points the setup at a new installation folder under root, creates it and writes a database
// there. Db(s), the checks and the expected messages then use the new folder. An ASSERT failure
// here only leaves this function; Prepare detects it afterwards.
void MoveInstallation(THostileSetup& s, const std::string& folder) {
  s.install = s.root + "/" + folder;
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(s.install)));
  WriteInstalledDatabase(Db(s));
}

// A message that does not depend on the folders of the row.
std::function<std::string(const THostileSetup&)> Text(const std::string& text) {
  return [text](const THostileSetup&) { return text; };
}

// The engine's words, then ": " and the installed database. For example: "file is encrypted or is
// not a database: <install>/ZEB.mdb".
std::function<std::string(const THostileSetup&)> EngineSays(const std::string& text) {
  return [text](const THostileSetup& s) { return text + ": " + Db(s); };
}

// An engine error after opening: the text, then where it happened.
std::function<std::string(const THostileSetup&)> EngineSaysIn(const std::string& text,
                                                              std::string (*file)(const THostileSetup&)) {
  // The engine's words followed by the file in parentheses, where `file` chooses between Db and
  // StagedDb. For example: "no such table: TA_SISTEMA (<install>/ZEB.mdb)".
  return [text, file](const THostileSetup& s) { return text + " (" + file(s) + ")"; };
}

// The new database's copy inside the product staging folder under the row's temporary folder.
std::string StagedDb(const THostileSetup& s) { return s.temp + "/InstZEB/ZEB.mdb"; }

// Overwrites bytes in the middle of the table's first page, which the
// encryption then finds damaged.
void DamageTable(const std::string& file, const std::string& table) {
  // Opens the database through the same connection string the application uses, so that rootpage
  // can be read from sqlite_master.
  TADOConnection connection;
  // The connection string is built from the folder part of the path: "/r/inst/ZEB.mdb" gives
  // "/r/inst".
  connection.ConnectionString = AppDbConnectionString(file.substr(0, file.rfind('/')));
  TADOQuery query(&connection);
  query.SQL.Add("SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
  query.Open();
  // rootpage counts pages from 1.
  const std::int64_t page = query.Fields(0).AsInteger();
  query.Close();
  connection.Close();
  std::string bytes = ContentOf(file);
  // Treats a page as 1024 bytes and zeroes 16 bytes, 512 bytes into the table's root page. For
  // rootpage 3 that is offset 2 * 1024 + 512 = 2560, so bytes 2560 to 2575 are zeroed.
  bytes.replace(static_cast<size_t>((page - 1) * 1024 + 512), 16, std::string(16, '\0'));
  WriteFile(file, bytes);
}

// The expected refusal names the staging folder inside the row's own temporary folder. A row that
// moved `s.temp` therefore sees its new path in the message.
std::function<std::string(const THostileSetup&)> StagingRefused(const char* staging, const char* reason) {
  return [staging, reason](const THostileSetup& s) {
    return "A pasta temporária de instalação " + s.temp + "/" + staging + " não pode ser usada: " + reason +
           ".\rApague essa pasta ou indique outra pasta temporária (variável TMPDIR).";
  };
}

// The engine's text for a file it cannot read as the encrypted database. Six rows expect it after
// the installed database's path.
const char* const kNotADatabase = "file is encrypted or is not a database";
// Shown as a Warning when the database's name is taken by a folder.
const char* const kNotLocated =
    "Banco de dados do ZEB não foi localizado.\rVerifique pasta de instalação correta.";
// Shown as a Warning when a new installation finds a link at the database's name that points to an
// existing file.
const char* const kDataFileExists =
    "Existe um arquivo de dados na pasta de instalação.\rUtilize a opção de instalação \"Atualização\".";

std::vector<THostileRow> Rows() {
  // One path component of 250 characters. UnusualTemporaryFolder reuses its first 200.
  const std::string longName(250, 'z');
  return {
      // The installed database, broken or foreign.
      {"TruncatedDatabase", 1, [](THostileSetup& s) { Truncate(Db(s), 3000); }, TEnd::stops, "Error",
       EngineSays("database disk image is malformed")},
      {"ZeroFilledDatabase", 1, [](THostileSetup& s) { WriteFile(Db(s), std::string(65536, '\0')); },
       TEnd::stops, "Error", EngineSays(kNotADatabase)},
      {"RandomBytesDatabase", 1,
       [](THostileSetup& s) {
         // Bytes from a fixed formula of the index, so the file is identical on every run.
         std::string bytes(65536, '\0');
         for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
         WriteFile(Db(s), bytes);
       },
       TEnd::stops, "Error", EngineSays(kNotADatabase), true},
      {"PlainUnencryptedDatabase", 1, [](THostileSetup& s) { WriteInstalledDatabase(Db(s), "", ""); },
       TEnd::stops, "Error", EngineSays(kNotADatabase)},
      {"WrongPassword", 1, [](THostileSetup& s) { WriteInstalledDatabase(Db(s), "", "outra senha"); },
       TEnd::stops, "Error", EngineSays(kNotADatabase)},
      {"TextFile", 1, [](THostileSetup& s) { WriteFile(Db(s), "[ZEB]\r\nBanco=C:\\ZEB\\ZEB.mdb\r\n"); },
       TEnd::stops, "Error", EngineSays(kNotADatabase)},
      {"EmptyFile", 1, [](THostileSetup& s) { WriteFile(Db(s), ""); }, TEnd::stops, "Error",
       EngineSays(kNotADatabase)},
      {"FolderNamedLikeTheDatabase", 1,
       [](THostileSetup& s) {
         // Removes the database Prepare wrote for the update, so that mkpath can put a folder at
         // that name.
         unlink(Db(s).c_str());
         ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Db(s))));
       },
       TEnd::stops, "Warning", Text(kNotLocated)},
      // Tables, columns and values the update does not expect.
      {"NoSystemTable", 1, [](THostileSetup& s) { WriteWithDatabase(s, "DROP TABLE TA_SISTEMA"); },
       TEnd::stops, "Error", EngineSaysIn("no such table: TA_SISTEMA", Db)},
      {"NoVersionColumn", 1,
       [](THostileSetup& s) {
         // The new TA_SISTEMA keeps DE_VERSAO_SISTEMA but has no DE_VERSAO_BANCO.
         WriteWithDatabase(s,
                           "DROP TABLE TA_SISTEMA; CREATE TABLE TA_SISTEMA (DE_VERSAO_SISTEMA VARCHAR(20));"
                           "INSERT INTO TA_SISTEMA VALUES ('3.0.0')");
       },
       TEnd::stops, "Error", EngineSaysIn("no such column: DE_VERSAO_BANCO", Db)},
      {"DamagedItemTable", 1, [](THostileSetup& s) { DamageTable(Db(s), "TB_ITEM_DESP_REAJUSTE"); },
       TEnd::stops, "Error", EngineSaysIn("database disk image is malformed: TB_ITEM_DESP_REAJUSTE", Db)},
      // Keys that a file without the collation tells apart are one key in
      // the new database.
      {"OperatorsDifferingOnlyInCase", 1,
       [](THostileSetup& s) {
         // Rebuilds TB_OPERADORA through O2 with a plain key, copies the old rows, adds 'abc' and
         // 'ABC', then swaps O2 in under the old name. The failure is reported in the staged
         // database, which is why the row expects StagedDb.
         WriteWithDatabase(s,
                           "CREATE TABLE O2 (NR_REGS_OPER VARCHAR(20) NOT NULL PRIMARY KEY,"
                           " DE_RAZAO_SOCIAL VARCHAR(120), NR_CNPJ VARCHAR(18));"
                           "INSERT INTO O2 SELECT * FROM TB_OPERADORA;"
                           "INSERT INTO O2 (NR_REGS_OPER) VALUES ('abc'), ('ABC');"
                           "DROP TABLE TB_OPERADORA; ALTER TABLE O2 RENAME TO TB_OPERADORA");
       },
       TEnd::stops, "Error", EngineSaysIn("UNIQUE constraint failed: TB_OPERADORA.NR_REGS_OPER", StagedDb)},
      {"NoOperatorTable", 1, [](THostileSetup& s) { WriteWithDatabase(s, "DROP TABLE TB_OPERADORA"); },
       TEnd::completes, "", nullptr},
      {"ColumnMissingFromATransferredTable", 1,
       [](THostileSetup& s) {
         // TB_COMUNICADO is rebuilt with five columns and lacks IN_TRANSMITIDO.
         WriteWithDatabase(
             s,
             "CREATE TABLE C2 AS SELECT NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, DT_COMUNICADO,"
             " VERSAO_ZEB FROM TB_COMUNICADO; DROP TABLE TB_COMUNICADO;"
             " ALTER TABLE C2 RENAME TO TB_COMUNICADO");
       },
       TEnd::stops, "Error", Text("Field 'IN_TRANSMITIDO' not found")},
      {"ColumnTheNewDatabaseLacks", 1,
       [](THostileSetup& s) {
         // Adds a column and fills it in every row, so the transfer has a value to carry with
         // nowhere to put it.
         WriteWithDatabase(s,
                           "ALTER TABLE TB_OPERADORA ADD COLUMN DE_APELIDO VARCHAR(20);"
                           "UPDATE TB_OPERADORA SET DE_APELIDO = 'apelido'");
       },
       TEnd::stops, "Error", Text("Field 'DE_APELIDO' not found")},
      {"TextInAnIntegerColumn", 1,
       [](THostileSetup& s) {
         // The value 'dois' replaces 2 in an integer column.
         WriteWithDatabase(s, "UPDATE TB_PLANO_REAJUSTE SET SEQ_PLANO = 'dois' WHERE SEQ_PLANO = 2");
       },
       TEnd::stops, "Error", Text("'dois' is not a valid integer value")},
      {"EmptyVersion", 1,
       [](THostileSetup& s) { WriteWithDatabase(s, "UPDATE TA_SISTEMA SET DE_VERSAO_BANCO = ''"); },
       TEnd::stops, "Error", Text("'' is not a valid integer value")},
      {"HugeVersion", 1,
       [](THostileSetup& s) {
         // 4000 nines, which is far past any integer range. The expected message quotes the full
         // string.
         WriteWithDatabase(s, "UPDATE TA_SISTEMA SET DE_VERSAO_BANCO = '" + std::string(4000, '9') + "'");
       },
       TEnd::stops, "Error", Text("'" + std::string(4000, '9') + "' is not a valid integer value")},
      {"NonAsciiVersion", 1,
       [](THostileSetup& s) {
         // Per this row's expectation, the dots are gone from the quoted value: '3.1.5-versão' is
         // reported as '315-versão'.
         WriteWithDatabase(s, "UPDATE TA_SISTEMA SET DE_VERSAO_BANCO = '3.1.5-versão'");
       },
       TEnd::stops, "Error", Text("'315-versão' is not a valid integer value")},
      {"HugeSystemVersionMidTransfer", 1,
       [](THostileSetup& s) {
         // 4000 twos in the system version.
         WriteWithDatabase(s, "UPDATE TA_SISTEMA SET DE_VERSAO_SISTEMA = '" + std::string(4000, '2') + "'");
       },
       TEnd::stops, "Error", Text("'" + std::string(4000, '2') + "' is not a valid integer value")},
      // Folder names.
      {"BlanksInTheFolderName", 0, [](THostileSetup& s) { s.install = s.root + "/Meus Programas/Zeb 3"; },
       TEnd::completes, "", nullptr},
      {"QuotesInTheFolderName", 1, [](THostileSetup& s) { MoveInstallation(s, "Pasta \"aspas\" d'Ávila"); },
       TEnd::completes, "", nullptr, true},
      {"NonAsciiFolderName", 1, [](THostileSetup& s) { MoveInstallation(s, "Gestão Ação/Ñandú €"); },
       TEnd::completes, "", nullptr},
      {"LongFolderComponent", 1, [longName](THostileSetup& s) { MoveInstallation(s, longName); },
       TEnd::completes, "", nullptr},
      // ";" and "=" would end the connection string's clause.
      {"SemicolonInTheFolderName", 1, [](THostileSetup& s) { MoveInstallation(s, "Zeb;2006"); },
       TEnd::completes, "", nullptr, true},
      {"NewInstallationIntoASemicolonFolder", 0,
       [](THostileSetup& s) { s.install = s.root + "/Zeb;2006 'x'"; }, TEnd::completes, "", nullptr},
      // Read unquoted, the name would point the version check and the
      // transfer at the decoy, which is newer and would be left alone.
      {"DataSourceClauseInTheFolderName", 1,
       [](THostileSetup& s) {
         // The decoy database carries version '9.9.9'.
         ASSERT_TRUE(QDir().mkpath(QString::fromStdString(s.root + "/decoy")));
         WriteInstalledDatabase(s.root + "/decoy/ZEB.mdb", "UPDATE TA_SISTEMA SET DE_VERSAO_BANCO = '9.9.9'");
         // The folder's own name contains "x;Data Source=<root>/decoy". The real installation
         // there holds the older database and must still be updated and backed up.
         MoveInstallation(s, "x;Data Source=" + s.root + "/decoy");
       },
       TEnd::completes, "", nullptr, true},
      {"QuoteAndSemicolonInTheFolderName", 1, [](THostileSetup& s) { MoveInstallation(s, "\"Zeb\";x=\"y"); },
       TEnd::completes, "", nullptr},
      {"UnusualTemporaryFolder", 1,
       [longName](THostileSetup& s) {
         // Quotes, non-ASCII letters and 200 z's in one component. The folder is created because
         // it becomes TMPDIR.
         s.temp = s.root + "/Temp \"São\" " + longName.substr(0, 200);
         ASSERT_TRUE(QDir().mkpath(QString::fromStdString(s.temp)));
       },
       TEnd::completes, "", nullptr},
      // The trial opening of a new installation reads the staged database there.
      {"SemicolonInTheTemporaryFolder", 0,
       [](THostileSetup& s) {
         // A new installation whose temporary folder name holds a Data Source clause.
         s.temp = s.root + "/Temp;Data Source=x";
         ASSERT_TRUE(QDir().mkpath(QString::fromStdString(s.temp)));
       },
       TEnd::completes, "", nullptr},
      // A link planted at each name the installer writes.
      {"LinkAtTheProgram", 0, [](THostileSetup& s) { MakeLink(s.Victim(), s.install + "/ZEB.exe"); },
       TEnd::completes, "", nullptr},
      {"LinkAtTheLibrary", 0, [](THostileSetup& s) { MakeLink(s.Victim(), s.system + "/midas.dll"); },
       TEnd::completes, "", nullptr},
      {"DanglingLinkAtTheDatabase", 0, [](THostileSetup& s) { MakeLink(s.Outside() + "/absent.mdb", Db(s)); },
       TEnd::completes, "", nullptr},
      {"LinkAtTheDatabaseToAFile", 0, [](THostileSetup& s) { MakeLink(s.Victim(), Db(s)); }, TEnd::stops,
       "Warning", Text(kDataFileExists)},
      {"LinkAtTheBackup", 1, [](THostileSetup& s) { MakeLink(s.Victim(), s.install + "/ZEB.BKP"); },
       TEnd::completes, "", nullptr},
      {"LinkAtTheNewDatabase", 1, [](THostileSetup& s) { MakeLink(s.Victim(), s.install + "/ZEB.mdb.novo"); },
       TEnd::completes, "", nullptr},
      {"InstalledDatabaseIsALink", 1,
       [](THostileSetup& s) {
         // The real database lives under outside/, and the installed name becomes a link to it.
         // `previous_` is therefore read through the link.
         const std::string real = s.Outside() + "/real.mdb";
         WriteInstalledDatabase(real);
         unlink(Db(s).c_str());
         MakeLink(real, Db(s));
       },
       TEnd::completes, "", nullptr},
      // Staging folders planted, shared or someone else's.
      {"LinkAtTheProductStaging", 1,
       [](THostileSetup& s) { MakeLink(s.VictimFolder(), s.temp + "/InstZEB"); }, TEnd::stops, "Error",
       StagingRefused("InstZEB", "é um link simbólico"), true},
      {"LinkAtTheRuntimeStaging", 0,
       [](THostileSetup& s) { MakeLink(s.VictimFolder(), s.temp + "/InstADO"); }, TEnd::stops, "Error",
       StagingRefused("InstADO", "é um link simbólico")},
      {"ProductStagingOfAnotherUser", 1,
       [](THostileSetup& s) {
         // Created with mode 0700 and then given to the effective user id plus one.
         ASSERT_EQ(mkdir((s.temp + "/InstZEB").c_str(), 0700), 0);
         ASSERT_EQ(chown((s.temp + "/InstZEB").c_str(), geteuid() + 1, static_cast<gid_t>(-1)), 0)
             << "changing the owner needs root";
       },
       TEnd::stops, "Error", StagingRefused("InstZEB", "pertence a outro usuário")},
      {"ProductStagingWritableByAll", 1,
       [](THostileSetup& s) {
         // 01777 makes the folder writable by everyone, even with the sticky bit set.
         ASSERT_EQ(mkdir((s.temp + "/InstZEB").c_str(), 0700), 0);
         ASSERT_EQ(chmod((s.temp + "/InstZEB").c_str(), 01777), 0);
       },
       TEnd::stops, "Error", StagingRefused("InstZEB", "pode ser alterada por outros usuários")},
      {"RuntimeStagingWritableByGroup", 0,
       [](THostileSetup& s) {
         // 0770 lets the group write to the runtime staging folder of a new installation.
         ASSERT_EQ(mkdir((s.temp + "/InstADO").c_str(), 0700), 0);
         ASSERT_EQ(chmod((s.temp + "/InstADO").c_str(), 0770), 0);
       },
       TEnd::stops, "Error", StagingRefused("InstADO", "pode ser alterada por outros usuários")},
      {"FileAtTheProductStagingName", 1,
       [](THostileSetup& s) { WriteFile(s.temp + "/InstZEB", "not a folder"); }, TEnd::stops, "Error",
       Text("Diretório temporário de instalação não põde ser criado!")},
  };
}

// Only the rows marked alsoUnattended also run through the separate program.
std::vector<THostileRow> UnattendedRows() {
  std::vector<THostileRow> rows;
  for (const THostileRow& row : Rows()) {
    if (row.alsoUnattended) rows.push_back(row);
  }
  return rows;
}

// Each test runs one row; GetParam() supplies it.
class HostileInputTest : public InstallTest, public ::testing::WithParamInterface<THostileRow> {
 protected:
  // The row's hostile input over a sound starting point: for an update, the
  // demo's older installation in the installation folder.
  void Prepare() {
    // Starts from the fixture's folders in field order: root, install, temp, system. Prepare runs
    // only after that.
    setup_ = {root_, installFolder_, tempFolder_, systemFolder_};
    // Creating VictimFolder also creates outside/, so that Victim can be written next.
    for (const std::string& folder : {setup_.install, setup_.system, setup_.VictimFolder()}) {
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    }
    // The same text is checked after the run; a write through any planted link would change it.
    WriteFile(setup_.Victim(), "must not change");
    // For an update, the older installation is written before `prepare`, so the row can damage,
    // replace or move it.
    if (GetParam().installType == 1) WriteInstalledDatabase(Db(setup_));
    GetParam().prepare(setup_);
    // A failed ASSERT inside `prepare` only returned from the lambda. This check ends Prepare
    // before the snapshot is taken.
    ASSERT_FALSE(HasFatalFailure());
    // The bytes the user had before the run. After a stop they must be unchanged; after an update
    // they must reappear as ZEB.BKP.
    previous_ = ContentOf(Db(setup_));
    // A stopped run must leave the backup as present or absent as it was at this point.
    hadBackup_ = IsRegularFile(setup_.install + "/ZEB.BKP");
  }

  // Must follow Prepare, since `message` reads `setup_` as the row left it. A completing row's
  // `message` is never called, which allows it to be null.
  DialogRecord ExpectedEnd() const {
    const THostileRow& row = GetParam();
    return row.end == TEnd::completes ? Completion() : DialogRecord{row.kind, row.message(setup_), mbOK};
  }

  void ExpectNothingLost() {
    const THostileRow& row = GetParam();
    // The checks outside the installation run for every row, whether it stops or completes.
    EXPECT_EQ(ContentOf(setup_.Victim()), "must not change");
    EXPECT_TRUE(QDir(QString::fromStdString(setup_.VictimFolder())).isEmpty());
    // A dangling link must not lead to a file being created at its target.
    EXPECT_FALSE(PathExists(setup_.Outside() + "/absent.mdb"));
    // When the run stops, nothing in the installation may change.
    if (row.end == TEnd::stops) {
      EXPECT_EQ(ContentOf(Db(setup_)), previous_);
      EXPECT_EQ(IsRegularFile(setup_.install + "/ZEB.BKP"), hadBackup_);
      return;
    }
    // When the run completes, there must be a sound database, the program, no leftover
    // ZEB.mdb.novo, and, for an update, the old bytes as ZEB.BKP.
    EXPECT_TRUE(IsRegularFile(Db(setup_)));
    EXPECT_EQ(DatabaseProblem(Db(setup_)), "");
    EXPECT_TRUE(IsRegularFile(setup_.install + "/ZEB.exe"));
    if (row.installType == 1) {
      EXPECT_EQ(ContentOf(setup_.install + "/ZEB.BKP"), previous_);
    }
    EXPECT_FALSE(PathExists(setup_.install + "/ZEB.mdb.novo"));
  }

  THostileSetup setup_;
  std::string previous_;
  bool hadBackup_ = false;
};

TEST_P(HostileInputTest, EndsWithItsMessageAndLosesNothing) {
  Prepare();
  // The installer finds its temporary folder through TMPDIR, so rows that move `s.temp` take
  // effect.
  setenv("TMPDIR", setup_.temp.c_str(), 1);
  GoToInstallPage(GetParam().installType, setup_.install);
  // One answer for each of the two expected dialogs: yes to the confirmation, OK to the end
  // message.
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  // Exactly two dialogs: the confirmation and the row's end.
  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{Confirmation(), ExpectedEnd()}));
  ExpectNothingLost();
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileInputTest, ::testing::ValuesIn(Rows()), NameOfRow);

// A separate suite, so that only the unattended rows instantiate it.
class HostileInputUnattendedTest : public HostileInputTest {};

TEST_P(HostileInputUnattendedTest, EndsWithItsMessageAndLosesNothing) {
  Prepare();
  const DialogRecord end = ExpectedEnd();

  const TProgramRun run = RunInstaller(UnattendedArguments(GetParam().installType, setup_.install), media_,
                                       setup_.temp, setup_.system);

  // Exit code 0 for a completed run, 1 for a stop.
  EXPECT_EQ(run.exitCode, GetParam().end == TEnd::completes ? 0 : 1);
  // The newline after the printed dialog makes the whole expected text appear, not just its start.
  EXPECT_NE(run.err.find(PrintedDialog(end.kind, end.text) + "\n"), std::string::npos) << run.err;
  ExpectNothingLost();
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileInputUnattendedTest, ::testing::ValuesIn(UnattendedRows()), NameOfRow);

}  // namespace
