// One table from the installed database into the staged one, with the rules
// of the communiqués, readjustments and expense items.
#include "dbupdate/transfer_table.h"

#include "dbupdate/db_types.h"
#include "update/update_fixture.h"

namespace {

// Exercises TransferTable, which copies one named table from the installed database into the
// staged one through a context from OpenContext, and checks the per-table rules by reading the
// rows that reach ctx->NewDb. Each test writes an installed database from SQL, opens a context and
// transfers tables in the order the rules depend on: TB_PLANO_REAJUSTE before TB_REAJUSTE, and
// TB_COMUNICADO before TB_ITEM_DESP_REAJUSTE. Looping tests remove the installed file and restage
// the new database for each case. Failures surface as EConvertError or EDatabaseError, and the
// rows written before the failure stay. kSistemaTable holds the installed version that the
// communiqué rule reads.
const std::string kSistemaTable =
    "CREATE TABLE TA_SISTEMA (DE_VERSAO_BANCO VARCHAR(20), DE_VERSAO_SISTEMA VARCHAR(20));";
// Columns shared by every TB_COMUNICADO here; VERSAO_ZEB is appended only when a case wants the
// stamp column.
const std::string kComunicadoColumns =
    "NR_REGS_OPER VARCHAR(20), DT_INIC_VIGN DATETIME, SEQ_COMUNICADO INTEGER, IN_TRANSMITIDO BOOLEAN";

using TransferTableTest = UpdateTest;

// Only dots are removed, so spaces and letters stay, and a result with nothing left becomes "0":
// both "..." and "" give "0".
TEST(VersionDigits, DropsTheDotsAndGivesZeroForNothing) {
  EXPECT_EQ(VersionDigits("3.1.5"), "315");
  EXPECT_EQ(VersionDigits("3.1.x"), "31x");
  EXPECT_EQ(VersionDigits("..."), "0");
  EXPECT_EQ(VersionDigits(""), "0");
  EXPECT_EQ(VersionDigits(" 3.0"), " 30");
}

// One communiqué: IN_TRANSMITIDO as an SQL literal, the stored VERSAO_ZEB and the VERSAO_ZEB
// expected afterwards, where the check passes "" to Rows so that a NULL compares as "".
struct TStampRow {
  std::string transmitted;
  std::string stamp;  // SQL literal
  std::string written;
};

// One installed database: its TA_SISTEMA rows, whether its TB_COMUNICADO
// has VERSAO_ZEB, and one communiqué per row.
struct TStampScenario {
  std::string systemRows;  // TA_SISTEMA (DE_VERSAO_SISTEMA) values; "" for none
  // When false the installed table has no VERSAO_ZEB, and the stamp field is not inserted at all.
  bool stampColumn;
  std::vector<TStampRow> rows;
  std::string error;  // after the rows, a communiqué stamped "3.1.x"
};

// Untransmitted communiqués (IN_TRANSMITIDO 0 or NULL) are stamped "3.1.5". Transmitted ones
// without a stamp column get "2.0.7". With 3.0.2 or 3.1.5 installed, a transmitted stamp is
// carried over: stamps whose digits read 311, such as '311', ' 3.1.1' or '+3.1.1', become "3.1.1",
// while '3.15' and '...' stay as stored. With 2.0.7, 2.5 or 10.0.0 installed, the installed
// version is written, and with no row or a NULL row it is empty.
TEST_F(TransferTableTest, ComunicadoStampFollowsTransmissionAndTheInstalledVersion) {
  // With rows '3.0.2' and '2.0.7' the stamp is kept as under 3.0.2 alone. The last case appends a
  // communiqué stamped '3.1.x', whose digits "31x" fail integer conversion after the earlier rows
  // are already written.
  const TStampScenario scenarios[] = {
      {"('3.0.2')",
       true,
       {{"0", "'2.0.7'", "3.1.5"},
        {"NULL", "'3.0.0'", "3.1.5"},
        {"1", "'3.1.1'", "3.1.1"},
        {"1", "'311'", "3.1.1"},
        {"1", "' 3.1.1'", "3.1.1"},
        {"1", "'+3.1.1'", "3.1.1"},
        {"1", "'$137'", "3.1.1"},
        {"1", "'3.15'", "3.15"},
        {"1", "'3.1.5'", "3.1.5"},
        {"1", "NULL", ""},
        {"1", "'...'", "..."}},
       ""},
      {"('2.0.7')", true, {{"1", "'3.1.1'", "2.0.7"}, {"0", "'3.1.1'", "3.1.5"}}, ""},
      {"('2.5')", true, {{"1", "'3.1.1'", "2.5"}}, ""},
      {"('10.0.0')", true, {{"1", "'3.1.1'", "10.0.0"}}, ""},
      {"", true, {{"1", "'3.1.1'", ""}}, ""},
      {"(NULL)", true, {{"1", "'3.1.1'", ""}}, ""},
      {"('3.0.0')", true, {{"1", "'300'", "3.0.0"}}, ""},
      {"('3.1.5')", true, {{"1", "'2.0.7'", "2.0.7"}}, ""},
      {"('3.0.2'), ('2.0.7')", true, {{"1", "'3.1.2'", "3.1.2"}}, ""},
      {"('3.0.2')", false, {{"1", "", "2.0.7"}, {"0", "", "3.1.5"}}, ""},
      {"('3.0.2')", true, {{"1", "'3.1.1'", "3.1.1"}}, "'31x' is not a valid integer value"},
  };
  for (const TStampScenario& scenario : scenarios) {
    SCOPED_TRACE("TA_SISTEMA " + scenario.systemRows + (scenario.stampColumn ? "" : ", no VERSAO_ZEB"));
    // A fresh installed file and staged database per case, so no earlier case leaves rows or
    // tables behind.
    std::filesystem::remove(InstalledDb());
    StageNewDatabase();
    std::string sql = kSistemaTable;
    if (!scenario.systemRows.empty())
      sql += "INSERT INTO TA_SISTEMA (DE_VERSAO_SISTEMA) VALUES " + scenario.systemRows + ";";
    sql += "CREATE TABLE TB_COMUNICADO (" + kComunicadoColumns +
           (scenario.stampColumn ? ", VERSAO_ZEB VARCHAR(20));" : ");");
    std::vector<std::string> expected;
    std::vector<TStampRow> rows = scenario.rows;
    // The failing row goes last, so every row before it is expected in the new table.
    if (!scenario.error.empty()) rows.push_back({"1", "'3.1.x'", ""});
    for (std::size_t i = 0; i < rows.size(); ++i) {
      sql += "INSERT INTO TB_COMUNICADO VALUES ('1', '2006-03-01 00:00:00', " + std::to_string(i) + ", " +
             rows[i].transmitted + (scenario.stampColumn ? ", " + rows[i].stamp : "") + ");";
      // Only the scenario's own rows are expected; the appended failing row is never written.
      if (i < scenario.rows.size()) expected.push_back(std::to_string(i) + "|" + rows[i].written);
    }
    WriteInstalledDatabase(sql);

    auto ctx = OpenContext();
    if (scenario.error.empty()) {
      EXPECT_TRUE(TransferTable(*ctx, "TB_COMUNICADO", true));
    } else {
      try {
        TransferTable(*ctx, "TB_COMUNICADO", true);
        ADD_FAILURE() << "no error";
      } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), scenario.error);
      }
    }
    // Checked after success and after failure alike, since on error the rows before the failing
    // one must already be in NewDb.
    EXPECT_EQ(
        Rows(ctx->NewDb, "SELECT SEQ_COMUNICADO, VERSAO_ZEB FROM TB_COMUNICADO ORDER BY SEQ_COMUNICADO", ""),
        expected);
  }
}

// Operator 1's plans 1, 2 and 3 carry '4567', '999999999' and NULL, and operator 2's plan 1
// carries '999999999', so the same SEQ_PLANO can lead to different outcomes for different
// operators.
const std::string kPlans =
    "CREATE TABLE TB_PLANO_REAJUSTE (NR_REGS_OPER VARCHAR(20), SEQ_PLANO INTEGER, NR_REG_PLANO VARCHAR(20));"
    "INSERT INTO TB_PLANO_REAJUSTE VALUES ('1', 1, '4567'), ('1', 2, '999999999'), ('1', 3, NULL),"
    " ('2', 1, '999999999');";
const std::string kReajusteKeys =
    "NR_REGS_OPER VARCHAR(20), DT_INIC_VIGN DATETIME, SEQ_COMUNICADO INTEGER, SEQ_PLANO INTEGER,"
    " SEQ_REAJUSTE INTEGER, PC_REAJUSTE DOUBLE";
// Reads back the columns the rule fills, in SEQ_REAJUSTE order, so each expected string lines up
// with one inserted row.
const std::string kReajusteRule =
    "SELECT NR_REGS_OPER, SEQ_PLANO, SEQ_REAJUSTE, CD_MOTIVO_REAJUSTE, LG_INT_FRANQ_COPART,"
    " PC_REAJ_COPART_FRANQ, CD_PLANO_OPER FROM TB_REAJUSTE ORDER BY SEQ_REAJUSTE";

// Traced by SEQ_REAJUSTE: reason 0 (1) becomes NULL; a NULL flag becomes 'N' (2) while '' stays
// unset (3); a NULL percentage becomes 0; the plan code keeps 'ABC' (1) and leaves '' unset (5).
// NULL codes get '999999999' for plans 1, 9 and 3 of operator 1 (2, 4, 6) but stay NULL for rows 3
// and 7.
TEST_F(TransferTableTest, ReajusteGetsReasonFlagPercentAndPlanCodeFilled) {
  WriteInstalledDatabase(kPlans + "CREATE TABLE TB_REAJUSTE (" + kReajusteKeys +
                         ", CD_MOTIVO_REAJUSTE INTEGER, LG_INT_FRANQ_COPART CHAR(1),"
                         " PC_REAJ_COPART_FRANQ DOUBLE, CD_PLANO_OPER VARCHAR(20));"
                         "INSERT INTO TB_REAJUSTE VALUES"
                         " ('1', '2006-03-01 00:00:00', 1, 1, 1, 10, 0, 'S', 2.5, 'ABC'),"
                         " ('1', '2006-03-01 00:00:00', 1, 1, 2, 10, NULL, NULL, NULL, NULL),"
                         " ('1', '2006-03-01 00:00:00', 1, 2, 3, 10, 5, '', NULL, NULL),"
                         " ('1', '2006-03-01 00:00:00', 1, 9, 4, 10, 7, 'N', 0, NULL),"
                         " ('1', '2006-03-01 00:00:00', 1, 1, 5, 10, 1, 'S', 1, ''),"
                         " ('1', '2006-03-01 00:00:00', 1, 3, 6, 10, 2, 'S', 1, NULL),"
                         " ('2', '2006-03-01 00:00:00', 1, 1, 7, 10, 2, 'S', 1, NULL);");
  auto ctx = OpenContext();
  // The readjustment rule reads plans from the new database, as the empty-table test shows by
  // dropping them there, so the plans go first.
  ASSERT_TRUE(TransferTable(*ctx, "TB_PLANO_REAJUSTE", true));
  ASSERT_TRUE(TransferTable(*ctx, "TB_REAJUSTE", true));
  EXPECT_EQ(Rows(ctx->NewDb, kReajusteRule), (std::vector<std::string>{
                                                 "1|1|1|\\N|S|2.5|ABC",
                                                 "1|1|2|\\N|N|0|999999999",
                                                 "1|2|3|5|\\N|0|\\N",
                                                 "1|9|4|7|N|0|999999999",
                                                 "1|1|5|1|S|1|\\N",
                                                 "1|3|6|2|S|1|999999999",
                                                 "2|1|7|2|S|1|\\N",
                                             }));
}

// Without the four newer columns, the row gets NULL reason, 'N', 0 and '999999999', here even for
// plan 2, whose NR_REG_PLANO is '999999999'.
TEST_F(TransferTableTest, ReajusteOfAnOlderDatabaseGetsTheDefaults) {
  WriteInstalledDatabase(kPlans + "CREATE TABLE TB_REAJUSTE (" + kReajusteKeys + ");" +
                         "INSERT INTO TB_REAJUSTE VALUES ('1', '2006-03-01 00:00:00', 1, 2, 1, 10);");
  auto ctx = OpenContext();
  ASSERT_TRUE(TransferTable(*ctx, "TB_PLANO_REAJUSTE", true));
  ASSERT_TRUE(TransferTable(*ctx, "TB_REAJUSTE", true));
  EXPECT_EQ(Rows(ctx->NewDb, kReajusteRule), std::vector<std::string>{"1|2|1|\\N|N|0|999999999"});
}

// With 3.0.2 installed, the stamps '3.0.0' and '2.0.7' are kept and the untransmitted communiqué 2
// gets "3.1.5". Items of the 3.0.0 communiqué lose codes 1, 8, 24 and 36 and copy amount and
// percentage into the _ANTES columns, with NULL staying NULL. The 3.1.5 item also gets copies. The
// 2.0.7 items keep codes 1 and 16 without copies, as does the 2007 item, which matches no
// communiqué.
TEST_F(TransferTableTest, ExpenseItemsOfStampedComunicadosKeepTheSetAndTheirAmounts) {
  WriteInstalledDatabase(
      kSistemaTable + "INSERT INTO TA_SISTEMA VALUES ('3.0.0', '3.0.2');" + "CREATE TABLE TB_COMUNICADO (" +
      kComunicadoColumns + ", VERSAO_ZEB VARCHAR(20));" +
      "INSERT INTO TB_COMUNICADO VALUES ('1', '2006-03-01 00:00:00', 1, 1, '3.0.0'),"
      " ('1', '2005-03-01 00:00:00', 1, 1, '2.0.7'), ('1', '2006-03-01 00:00:00', 2, 0, NULL);"
      "CREATE TABLE TB_ITEM_DESP_REAJUSTE (NR_REGS_OPER VARCHAR(20), DT_INIC_VIGN DATETIME,"
      " SEQ_COMUNICADO INTEGER, SEQ_PLANO INTEGER, SEQ_REAJUSTE INTEGER, CD_ITEM_DESP_ASST INTEGER,"
      " VL_FRANQUIA_ITEM CURRENCY, PC_FRANQUIA_ITEM DOUBLE);"
      "INSERT INTO TB_ITEM_DESP_REAJUSTE VALUES"
      " ('1', '2006-03-01 00:00:00', 1, 1, 1, 16, 100.5, 5),"
      " ('1', '2006-03-01 00:00:00', 1, 1, 1, 1, 50, 2),"
      " ('1', '2006-03-01 00:00:00', 1, 1, 1, 8, 50, 2),"
      " ('1', '2006-03-01 00:00:00', 1, 1, 1, 24, 50, 2),"
      " ('1', '2006-03-01 00:00:00', 1, 1, 1, 36, 50, 2),"
      " ('1', '2006-03-01 00:00:00', 1, 1, 1, 2, NULL, NULL),"
      " ('1', '2005-03-01 00:00:00', 1, 1, 1, 1, 30, 1),"
      " ('1', '2005-03-01 00:00:00', 1, 1, 1, 16, 30, 1),"
      " ('1', '2006-03-01 00:00:00', 2, 1, 1, 38, 20, 3),"
      " ('1', '2007-01-01 00:00:00', 1, 1, 1, 1, 10, 4);");
  auto ctx = OpenContext();
  // The communiqués go first because the item rule depends on their stamps.
  ASSERT_TRUE(TransferTable(*ctx, "TB_COMUNICADO", true));
  ASSERT_TRUE(TransferTable(*ctx, "TB_ITEM_DESP_REAJUSTE", true));
  EXPECT_EQ(Rows(ctx->NewDb,
                 "SELECT DT_INIC_VIGN, SEQ_COMUNICADO, CD_ITEM_DESP_ASST, VL_FRANQUIA_ITEM,"
                 " PC_FRANQUIA_ITEM, VL_FRANQUIA_ITEM_ANTES, PC_FRANQUIA_ITEM_ANTES"
                 " FROM TB_ITEM_DESP_REAJUSTE ORDER BY rowid"),
            (std::vector<std::string>{
                "2006-03-01|1|16|100.5|5|100.5|5",
                "2006-03-01|1|2|\\N|\\N|\\N|\\N",
                "2005-03-01|1|1|30|1|\\N|\\N",
                "2005-03-01|1|16|30|1|\\N|\\N",
                "2006-03-01|2|38|20|3|20|3",
                "2007-01-01|1|1|10|4|\\N|\\N",
            }));
}

// The row path rounds every amount it writes into a CURRENCY column (the
// copied one and the one the rule carries) to four decimals, and leaves a
// DOUBLE percentage alone; an amount beyond the fixed point's range stops
// the transfer. The item finds its communiqué
// although the registrations differ in letter case.
TEST_F(TransferTableTest, AmountsArriveWithFourDecimals) {
  // Each stored amount is an SQL expression, so 0.1 + 0.2 reaches the file as a computed double
  // and '7.00005' as text.
  struct Row {
    std::string stored;   // VL_FRANQUIA_ITEM in the installed database
    std::string written;  // VL_FRANQUIA_ITEM, VL_FRANQUIA_ITEM_ANTES, the percentage, or the error
  };
  // 12.345678 gives 12.3457, the tie -1.03125 gives -1.0312 and 7.00005 gives 7. 1e20, printed
  // '1e+20', is refused, while the percentage 2.123456 passes unchanged in each accepted case.
  const Row rows[] = {
      {"12.345678", "12.3457|12.3457|2.123456"},
      {"0.1 + 0.2", "0.3|0.3|2.123456"},
      {"-1.03125", "-1.0312|-1.0312|2.123456"},
      {"'7.00005'", "7|7|2.123456"},
      {"100", "100|100|2.123456"},
      {"1e20", "'1e+20' is not a valid currency value"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    std::filesystem::remove(InstalledDb());
    StageNewDatabase();
    WriteInstalledDatabase(
        kSistemaTable + "INSERT INTO TA_SISTEMA VALUES ('3.0.0', '3.0.2');" + "CREATE TABLE TB_COMUNICADO (" +
        kComunicadoColumns + ", VERSAO_ZEB VARCHAR(20));" +
        "INSERT INTO TB_COMUNICADO VALUES ('op', '2006-03-01 00:00:00', 1, 1, '3.0.0');"
        "CREATE TABLE TB_ITEM_DESP_REAJUSTE (NR_REGS_OPER VARCHAR(20), DT_INIC_VIGN DATETIME,"
        " SEQ_COMUNICADO INTEGER, SEQ_PLANO INTEGER, SEQ_REAJUSTE INTEGER, CD_ITEM_DESP_ASST INTEGER,"
        " VL_FRANQUIA_ITEM CURRENCY, PC_FRANQUIA_ITEM DOUBLE);"
        "INSERT INTO TB_ITEM_DESP_REAJUSTE VALUES ('OP', '2006-03-01 00:00:00', 1, 1, 1, 16, " +
        row.stored + ", 2.123456);");
    auto ctx = OpenContext();
    ASSERT_TRUE(TransferTable(*ctx, "TB_COMUNICADO", true));
    // The refused row throws from TransferTable, which skips the Rows check, and its text is
    // compared with the message instead.
    try {
      TransferTable(*ctx, "TB_ITEM_DESP_REAJUSTE", true);
      EXPECT_EQ(Rows(ctx->NewDb,
                     "SELECT VL_FRANQUIA_ITEM, VL_FRANQUIA_ITEM_ANTES, PC_FRANQUIA_ITEM_ANTES FROM "
                     "TB_ITEM_DESP_REAJUSTE"),
                std::vector<std::string>{row.written});
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), row.written);
    }
  }
}

// Keys that an older file told apart by letter case are one key in the new
// database: the second is refused, and the message says where.
TEST_F(TransferTableTest, KeysDifferingOnlyInCaseStopTheTransferNamingTableAndFile) {
  // 'abc' and 'ABC' coexist as keys in the installed file but collide in the new one.
  WriteInstalledDatabase(
      "CREATE TABLE TB_OPERADORA (NR_REGS_OPER VARCHAR(20) PRIMARY KEY, DE_RAZAO_SOCIAL VARCHAR(120));"
      "INSERT INTO TB_OPERADORA VALUES ('abc', 'Minusculas'), ('ABC', 'Maiusculas');");
  {
    // The block ends ctx before StagedRows reads the staged file through its own connection.
    auto ctx = OpenContext();
    try {
      TransferTable(*ctx, "TB_OPERADORA", true);
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      // The engine's text is followed by the staged file's path in parentheses.
      EXPECT_EQ(std::string(e.what()),
                "UNIQUE constraint failed: TB_OPERADORA.NR_REGS_OPER (" + StagedDb() + ")");
    }
  }
  // 'abc' arrived first and stays; the refused row does not undo it.
  EXPECT_EQ(StagedRows("SELECT NR_REGS_OPER, DE_RAZAO_SOCIAL FROM TB_OPERADORA"),
            std::vector<std::string>{"abc|Minusculas"});
}

// The installed table is the lowercase tb_comunicado, yet tb_Comunicado finds it. VERSAO_ZEB stays
// '3.0.1' for an untransmitted communiqué, which the TB_COMUNICADO rule would stamp "3.1.5", so no
// rule ran.
TEST_F(TransferTableTest, TableIsFoundIgnoringCaseButRulesOnlyByTheExactName) {
  WriteInstalledDatabase(kSistemaTable + "INSERT INTO TA_SISTEMA VALUES ('3.0.0', '3.0.2');" +
                         "CREATE TABLE tb_comunicado (" + kComunicadoColumns + ", VERSAO_ZEB VARCHAR(20));" +
                         "INSERT INTO tb_comunicado VALUES ('1', '2006-03-01 00:00:00', 1, 0, '3.0.1');");
  auto ctx = OpenContext();
  // A table the installed database lacks yields false, not an error.
  EXPECT_FALSE(TransferTable(*ctx, "TB_OPERADORA", true));
  EXPECT_TRUE(TransferTable(*ctx, "tb_Comunicado", true));
  // IN_TRANSMITIDO 0 reads back as False.
  EXPECT_EQ(
      Rows(ctx->NewDb, "SELECT NR_REGS_OPER, SEQ_COMUNICADO, IN_TRANSMITIDO, VERSAO_ZEB FROM TB_COMUNICADO"),
      std::vector<std::string>{"1|1|False|3.0.1"});
}

TEST_F(TransferTableTest, EmptyTablesNeedNoLookupTables) {
  // No TA_SISTEMA in the installed database, no TB_PLANO_REAJUSTE in the
  // new one: neither is opened for a table without rows.
  WriteInstalledDatabase("CREATE TABLE TB_COMUNICADO (" + kComunicadoColumns + ", VERSAO_ZEB VARCHAR(20));" +
                         "CREATE TABLE TB_REAJUSTE (" + kReajusteKeys + ");");
  ExecSql(StagingFolder(), "DROP TABLE TB_PLANO_REAJUSTE;");
  auto ctx = OpenContext();
  EXPECT_TRUE(TransferTable(*ctx, "TB_COMUNICADO", true));
  EXPECT_TRUE(TransferTable(*ctx, "TB_REAJUSTE", true));
}

// '' and NULL are both left unset, so '' comes back as NULL while '0' is copied. DE_ANTIGA has no
// column in the new TB_OPERADORA, yet causes no error because it holds only NULL and ''.
TEST_F(TransferTableTest, EmptyValuesAreNotCopiedAndNeedNoTargetColumn) {
  WriteInstalledDatabase(
      "CREATE TABLE TB_OPERADORA (NR_REGS_OPER VARCHAR(20), DE_RAZAO_SOCIAL VARCHAR(120), NR_CNPJ "
      "VARCHAR(18),"
      " DE_ANTIGA VARCHAR(10));"
      "INSERT INTO TB_OPERADORA VALUES ('1', '', 'A', NULL), ('2', 'Dois', NULL, ''), ('3', 'Tres', '0', "
      "NULL);");
  auto ctx = OpenContext();
  EXPECT_TRUE(TransferTable(*ctx, "TB_OPERADORA", true));
  EXPECT_EQ(Rows(ctx->NewDb, "SELECT * FROM TB_OPERADORA ORDER BY NR_REGS_OPER"),
            (std::vector<std::string>{"1|\\N|A", "2|Dois|\\N", "3|Tres|0"}));
}

// Row '2' is the first with a value in DE_ANTIGA, which the new table lacks: row '1' is kept and
// row '3' is never reached.
TEST_F(TransferTableTest, AValueWithoutTargetColumnEndsTheTransferKeepingTheRowsBefore) {
  WriteInstalledDatabase(
      "CREATE TABLE TB_OPERADORA (NR_REGS_OPER VARCHAR(20), DE_ANTIGA VARCHAR(10));"
      "INSERT INTO TB_OPERADORA VALUES ('1', NULL), ('2', 'x'), ('3', NULL);");
  {
    auto ctx = OpenContext();
    try {
      TransferTable(*ctx, "TB_OPERADORA", true);
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("DE_ANTIGA"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(StagedRows("SELECT NR_REGS_OPER FROM TB_OPERADORA"), std::vector<std::string>{"1"});
}

}  // namespace
