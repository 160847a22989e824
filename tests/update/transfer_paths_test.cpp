// The two ways of carrying a table over, the engine statement and row by
// row, give the same database, row for row and value for value (stored
// type included), and the same error, on installed databases that hold
// every case of each rule and on broken and hostile variants of them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "dbupdate/ado_connection.h"
#include "dbupdate/app_db.h"
#include "dbupdate/expense_items.h"
#include "dbupdate/set_transfer.h"
#include "dbupdate/transfer_table.h"
#include "update/update_fixture.h"

namespace {

// The tables in the order Run carries them over.
const char* const kTables[] = {"TB_OPERADORA", "TB_PLANO_REAJUSTE", "TB_COMUNICADO", "TB_REAJUSTE",
                               "TB_ITEM_DESP_REAJUSTE"};

// Four operators (one with letters in its code), plans of which some carry
// the filler registration or none, communiqués with a time of day, every
// stamp and transmission case, readjustments with every case of the four
// filled columns and of the plan lookup (plans 21 and 22 do not exist),
// and items of kept and dropped codes, with and without values.
const char* const kRows = R"(
INSERT INTO TA_SISTEMA VALUES ('3.0.0', '3.0.2');
INSERT INTO TB_OPERADORA (NR_REGS_OPER, DE_RAZAO_SOCIAL, NR_CNPJ)
  WITH RECURSIVE o(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM o WHERE i < 3)
  SELECT printf('%06d', 300000 + i * 37), 'Operadora ' || i, CASE i WHEN 2 THEN '' WHEN 3 THEN NULL
  ELSE '11.111.111/0001-11' END FROM o;
INSERT INTO TB_OPERADORA VALUES ('ANS-Ab''c', 'Operadora d''Ávila', NULL);
INSERT INTO TB_PLANO_REAJUSTE (NR_REGS_OPER, SEQ_PLANO, NR_REG_PLANO, DE_PLANO)
  WITH RECURSIVE p(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM p WHERE i < 20)
  SELECT o.NR_REGS_OPER, p.i, CASE WHEN p.i % 5 = 0 THEN '999999999' WHEN p.i % 7 = 0 THEN NULL
  WHEN p.i % 11 = 0 THEN '' ELSE printf('4%08d', p.i) END, 'Plano ' || p.i FROM TB_OPERADORA o, p;
INSERT INTO TB_COMUNICADO (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, DT_COMUNICADO, IN_TRANSMITIDO, VERSAO_ZEB)
  WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 28)
  SELECT o.NR_REGS_OPER, datetime('2001-01-31 08:30:15', '+' || c.i || ' months'), c.i % 3 + 1,
  CASE WHEN c.i % 6 = 0 THEN NULL ELSE datetime('2000-12-31', '+' || c.i || ' days') END,
  CASE WHEN c.i % 7 = 0 THEN NULL WHEN c.i % 4 = 0 THEN 0 ELSE 1 END,
  CASE c.i % 14 WHEN 0 THEN '2.0.7' WHEN 1 THEN '3.0.0' WHEN 2 THEN '300' WHEN 3 THEN '3.0.1'
  WHEN 4 THEN '311' WHEN 5 THEN '3.1.1' WHEN 6 THEN '3.1.5' WHEN 7 THEN NULL WHEN 8 THEN '3.15'
  WHEN 9 THEN '...' WHEN 10 THEN '' WHEN 11 THEN '10.0.0' WHEN 12 THEN '207' ELSE '3.1.4' END
  FROM TB_OPERADORA o, c;
INSERT INTO TB_REAJUSTE (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE, PC_REAJUSTE,
  CD_MOTIVO_REAJUSTE, LG_INT_FRANQ_COPART, PC_REAJ_COPART_FRANQ, CD_PLANO_OPER)
  WITH RECURSIVE r(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM r WHERE i < 3),
  k AS (SELECT c.NR_REGS_OPER AS op, c.DT_INIC_VIGN AS dt, c.SEQ_COMUNICADO AS seq,
  c.rowid * 8 + r.i AS n FROM TB_COMUNICADO c, r)
  SELECT op, dt, seq, (n * 3) % 22 + 1, n % 2 + 1, CASE WHEN n % 9 = 0 THEN NULL ELSE 5 + n / 8.0 END,
  CASE n % 3 WHEN 0 THEN 0 WHEN 1 THEN NULL ELSE n % 4 + 1 END,
  CASE n % 6 WHEN 0 THEN NULL WHEN 1 THEN '' WHEN 2 THEN 'N' ELSE 'S' END,
  CASE WHEN n % 2 = 0 THEN NULL ELSE n * 0.25 END,
  CASE n % 4 WHEN 0 THEN NULL WHEN 1 THEN '' WHEN 2 THEN 'P-' || n ELSE NULL END FROM k;
INSERT INTO TB_ITEM_DESP_REAJUSTE (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE,
  CD_ITEM_DESP_ASST, VL_FRANQUIA_ITEM, PC_FRANQUIA_ITEM, VL_FRANQUIA_ITEM_ANTES, PC_FRANQUIA_ITEM_ANTES,
  VL_FRANQUIA_ITEM_Apos, TX_OBSERVACAO)
  WITH codes(j, code) AS (VALUES (0, 6), (1, 3), (2, 4), (3, 2), (4, 5), (5, 37), (6, 34), (7, 16), (8, 20),
  (9, 21), (10, 22), (11, 38), (12, 23), (13, 35), (14, 7), (15, 1), (16, 99), (17, 8))
  SELECT r.NR_REGS_OPER, r.DT_INIC_VIGN, r.SEQ_COMUNICADO, r.SEQ_PLANO, r.SEQ_REAJUSTE, c.code,
  CASE WHEN (r.rowid + c.j) % 10 = 0 THEN NULL ELSE (r.rowid * 31 + c.j * 7) % 500 + 0.25 END,
  CASE WHEN (r.rowid + c.j) % 12 = 0 THEN NULL ELSE ((r.rowid + c.j) % 50) / 3.0 END,
  CASE WHEN c.j % 3 = 0 THEN 1.5 END, CASE WHEN c.j % 4 = 0 THEN 0.1 END, CASE WHEN c.j % 5 = 0 THEN 0 END,
  CASE (r.rowid + c.j) % 9 WHEN 0 THEN 'Observação ' || c.code WHEN 1 THEN '' END
  FROM TB_REAJUSTE r, codes c WHERE (r.rowid + c.j) % 4 <> 0;
)";

// The same table rebuilt with other columns: its rows keep the columns of
// both.
std::string Rebuilt(const std::string& table, const std::string& columns, const std::string& keep) {
  // Builds X with the given columns, copies the columns listed in keep, drops the original table
  // and renames X. The table ends with the new columns and the old values of the kept ones.
  return "CREATE TABLE X (" + columns + "); INSERT INTO X (" + keep + ") SELECT " + keep + " FROM " + table +
         "; DROP TABLE " + table + "; ALTER TABLE X RENAME TO " + table + ";";
}

// TB_REAJUSTE reduced to its key and PC_REAJUSTE; the other columns are gone.
const std::string kOlderReadjustments = Rebuilt(
    "TB_REAJUSTE",
    "NR_REGS_OPER VARCHAR(20) NOT NULL, DT_INIC_VIGN DATETIME NOT NULL, SEQ_COMUNICADO INTEGER NOT NULL,"
    " SEQ_PLANO INTEGER NOT NULL, SEQ_REAJUSTE INTEGER NOT NULL, PC_REAJUSTE DOUBLE",
    "NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE, PC_REAJUSTE");

// The item columns kept when TB_ITEM_DESP_REAJUSTE is rebuilt.
const std::string kItemColumns =
    "NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE, CD_ITEM_DESP_ASST, "
    "VL_FRANQUIA_ITEM,"
    " PC_FRANQUIA_ITEM, TX_OBSERVACAO";
// Column definitions of the rebuilt item table. On its own it has no primary key, so a rebuilt
// table can hold a repeated item.
const std::string kItemKey =
    "NR_REGS_OPER VARCHAR(20) NOT NULL, DT_INIC_VIGN DATETIME NOT NULL, SEQ_COMUNICADO INTEGER NOT NULL,"
    " SEQ_PLANO INTEGER NOT NULL, SEQ_REAJUSTE INTEGER NOT NULL, CD_ITEM_DESP_ASST INTEGER NOT NULL,"
    " VL_FRANQUIA_ITEM CURRENCY, PC_FRANQUIA_ITEM DOUBLE, TX_OBSERVACAO MEMO";

// An installed database derived from the shared rows, named for the test, with whether every table
// must go as a set.
struct TInstalledVariant {
  const char* name;
  std::string sql;  // run on the installed database after kRows
  bool allAsSet;    // every table can go as one statement
};

// Lets gtest print a parameter by its name.
void PrintTo(const TInstalledVariant& variant, std::ostream* out) { *out << variant.name; }

// Variants up to the marked comment, and two after it, must go entirely as sets. A variant marked
// false must send at least one table row by row.
std::vector<TInstalledVariant> Variants() {
  return {
      {"EveryCaseOfEachRule", "", true},
      {"InstalledBefore300", "UPDATE TA_SISTEMA SET DE_VERSAO_SISTEMA = '2.5'", true},
      {"Installed2_0_7", "UPDATE TA_SISTEMA SET DE_VERSAO_SISTEMA = '2.0.7'", true},
      {"Installed10_0_0", "UPDATE TA_SISTEMA SET DE_VERSAO_SISTEMA = '10.0.0'", true},
      {"InstalledVersionNull", "UPDATE TA_SISTEMA SET DE_VERSAO_SISTEMA = NULL", true},
      {"SystemTableWithoutRows", "DELETE FROM TA_SISTEMA", true},
      {"CommuniquesWithoutStamps",
       Rebuilt(
           "TB_COMUNICADO",
           "NR_REGS_OPER VARCHAR(20), DT_INIC_VIGN DATETIME, SEQ_COMUNICADO INTEGER, DT_COMUNICADO DATETIME,"
           " IN_TRANSMITIDO BOOLEAN",
           "NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, DT_COMUNICADO, IN_TRANSMITIDO"),
       true},
      {"ReadjustmentsOfAnOlderDatabase", kOlderReadjustments, true},
      {"ItemsOfAnOlderDatabase",
       Rebuilt("TB_ITEM_DESP_REAJUSTE",
               kItemKey + ", PRIMARY KEY (" +
                   "NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE,"
                   " CD_ITEM_DESP_ASST)",
               kItemColumns),
       true},
      {"ItemsOfAnOperatorInOtherLetterCase",
       "UPDATE TB_ITEM_DESP_REAJUSTE SET NR_REGS_OPER = lower(NR_REGS_OPER) WHERE NR_REGS_OPER LIKE 'ANS%'",
       true},
      {"UnreadableStampNotTransmitted",
       "UPDATE TB_COMUNICADO SET VERSAO_ZEB = '3.1.x', IN_TRANSMITIDO = 0 WHERE rowid = 9", true},
      {"CurrencyWithFourDecimals",
       "UPDATE TB_ITEM_DESP_REAJUSTE SET VL_FRANQUIA_ITEM = 123.4567 WHERE rowid % 3 = 0", true},
      {"DateOfAnEarlyYear", "UPDATE TB_COMUNICADO SET DT_COMUNICADO = '0999-12-31 23:59:59' WHERE rowid = 3",
       true},
      // Values the row-by-row way converts, rounds or refuses.
      {"DateWithALetterT", "UPDATE TB_COMUNICADO SET DT_COMUNICADO = '2006-02-28T10:00:00' WHERE rowid = 5",
       false},
      {"DatesWithoutTime",
       "UPDATE TB_ITEM_DESP_REAJUSTE SET DT_INIC_VIGN = substr(DT_INIC_VIGN, 1, 10)"
       " WHERE rowid % 5 = 0",
       false},
      {"DateNotOnTheCalendar",
       "UPDATE TB_COMUNICADO SET DT_COMUNICADO = '2006-02-30 00:00:00' WHERE rowid = 4", false},
      {"CurrencyWithMoreDecimals",
       "UPDATE TB_ITEM_DESP_REAJUSTE SET VL_FRANQUIA_ITEM = 1.23456789"
       " WHERE rowid % 40 = 0",
       false},
      {"TransmittedAsLetter", "UPDATE TB_COMUNICADO SET IN_TRANSMITIDO = 'S' WHERE rowid % 3 = 0", false},
      {"TransmittedAsMinusOne", "UPDATE TB_COMUNICADO SET IN_TRANSMITIDO = -1 WHERE rowid % 3 = 0", false},
      {"NumberInATextColumn", "UPDATE TB_PLANO_REAJUSTE SET DE_PLANO = 12.5 WHERE rowid % 4 = 0", true},
      {"NumbersInAMemoColumn",
       Rebuilt("TB_ITEM_DESP_REAJUSTE", kItemKey, kItemColumns) +
           "UPDATE TB_ITEM_DESP_REAJUSTE SET TX_OBSERVACAO = CASE rowid % 3 WHEN 0 THEN '00123' WHEN 1 THEN "
           "'1.50'"
           " ELSE '1e300' END WHERE rowid % 7 = 0",
       false},
      {"TextInAnIntegerColumn", "UPDATE TB_PLANO_REAJUSTE SET SEQ_PLANO = 'dois' WHERE SEQ_PLANO = 2", false},
      {"FractionInAnIntegerColumn", "UPDATE TB_REAJUSTE SET CD_MOTIVO_REAJUSTE = 2.5 WHERE rowid = 30",
       false},
      {"ColumnTheNewDatabaseLacks",
       "ALTER TABLE TB_OPERADORA ADD COLUMN DE_APELIDO VARCHAR(20); UPDATE TB_OPERADORA SET DE_APELIDO = 'a'"
       " WHERE rowid = 2",
       false},
      {"EmptyColumnTheNewDatabaseLacks", "ALTER TABLE TB_ITEM_DESP_REAJUSTE ADD COLUMN DE_X VARCHAR(5)",
       false},
      {"UnreadableStampTransmitted",
       "UPDATE TB_COMUNICADO SET VERSAO_ZEB = '3.1.x', IN_TRANSMITIDO = 1 WHERE rowid = 9", false},
      {"NoSystemTable", "DROP TABLE TA_SISTEMA", false},
      {"HugeInstalledVersion", "UPDATE TA_SISTEMA SET DE_VERSAO_SISTEMA = '" + std::string(4000, '2') + "'",
       false},
      {"CommuniquesWithoutTransmission",
       Rebuilt(
           "TB_COMUNICADO",
           "NR_REGS_OPER VARCHAR(20), DT_INIC_VIGN DATETIME, SEQ_COMUNICADO INTEGER, DT_COMUNICADO DATETIME,"
           " VERSAO_ZEB VARCHAR(20)",
           "NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, DT_COMUNICADO, VERSAO_ZEB"),
       false},
      {"RepeatedItem",
       Rebuilt("TB_ITEM_DESP_REAJUSTE", kItemKey, kItemColumns) +
           "INSERT INTO TB_ITEM_DESP_REAJUSTE SELECT * FROM"
           " TB_ITEM_DESP_REAJUSTE WHERE rowid = 100",
       false},
      {"ReadjustmentOfAPlanInOtherLetterCase",
       "UPDATE TB_REAJUSTE SET NR_REGS_OPER = lower(NR_REGS_OPER) WHERE NR_REGS_OPER LIKE 'ANS%' AND rowid % "
       "2 = 0",
       true},
  };
}

// The value with a letter for its stored type: i for integer, r for real, n for null and t for
// text or blob. An integer 5 becomes "i5" and a real 5.0 becomes "r5", so a change of stored type
// shows up as a difference.
std::string StoredValue(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return "i" + std::to_string(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: {
      char buffer[64];
      // to_chars without a format gives the shortest text that reads back to the same double.
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_double(stmt, column)).ptr;
      return "r" + std::string(buffer, end);
    }
    case SQLITE_NULL:
      return "n";
    default: {
      // The byte count is used, so embedded zero bytes are kept, and a null pointer for an empty
      // value gives "t".
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
      return "t" + std::string(bytes == nullptr ? "" : bytes,
                               static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
    }
  }
}

// Every row of every table of the staged database, in row id order, each
// value with its stored type.
std::vector<std::string> StagedContent(const std::string& folder) {
  // Reads through the connection's own handle with raw sqlite3 calls, so values keep their stored
  // types.
  TADOConnection connection;
  connection.ConnectionString = AppDbConnectionString(folder);
  connection.Open();
  std::vector<std::string> tables;
  connection.GetTableNames(tables);
  // Sorted names make the result independent of the order the connection lists tables.
  std::ranges::sort(tables);
  std::vector<std::string> rows;
  for (const std::string& table : tables) {
    // The row id comes first, so two databases match only when their rows also sit at the same
    // ids.
    const std::string sql = "SELECT _rowid_, * FROM \"" + table + "\" ORDER BY _rowid_";
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(connection.Handle(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row = table;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) row += "|" + StoredValue(stmt, i);
      rows.push_back(row);
    }
    sqlite3_finalize(stmt);
  }
  return rows;
}

// The outcome of one Run: the error text, empty without an exception; every staged row; and per
// table whether it went as one statement.
struct TOutcome {
  std::string error;
  std::vector<std::string> content;
  std::map<std::string, bool> asSet;
};

// Case-insensitive name match. ranges::equal also requires equal lengths, so a prefix does not
// match.
bool InOldTables(const TUpdateContext& ctx, const std::string& table) {
  return std::ranges::any_of(ctx.OldTableNames, [&](const std::string& name) {
    return std::ranges::equal(name, table, [](char a, char b) { return std::toupper(a) == std::toupper(b); });
  });
}

class TransferPathsTest : public UpdateTest, public ::testing::WithParamInterface<TInstalledVariant> {
 protected:
  // The update's chain of tables with one way of carrying each over, on a
  // freshly staged database.
  TOutcome Run(bool asSet) {
    // Each run stages a new database, so the row-by-row run and the set run start from the same
    // state.
    StageNewDatabase();
    TOutcome outcome;
    try {
      auto ctx = OpenContext();
      ctx->NewDb.Execute("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY");
      auto transfer = [&](const std::string& table) {
        // A table missing from the installed database is skipped and counts as not carried over.
        if (!InOldTables(*ctx, table)) return false;
        // With asSet, the set transfer is tried first, and a false result falls back to row by
        // row. Without asSet, every table goes row by row, and all entries record false.
        outcome.asSet[table] = asSet && TransferTableAsSet(*ctx, table);
        if (!outcome.asSet[table]) TransferTableRowByRow(*ctx, table, true);
        return true;
      };
      // Operators gate everything. Plans and communiqués are both attempted, and readjustments
      // only when both exist. Items and their completion follow only when readjustments were
      // carried over.
      if (transfer(kTables[0])) {
        const bool plans = transfer(kTables[1]);
        const bool comunicados = transfer(kTables[2]);
        if (plans && comunicados && transfer(kTables[3])) {
          transfer(kTables[4]);
          CompleteExpenseItems(*ctx);
        }
      }
      // Both connections are closed before the staged content is read back.
      ctx->OldDb.Close();
      ctx->NewDb.Close();
    } catch (const std::exception& e) {
      outcome.error = e.what();
    }
    outcome.content = StagedContent(StagingFolder());
    return outcome;
  }
};

TEST_P(TransferPathsTest, BothWaysGiveTheSameDatabaseAndTheSameError) {
  const TInstalledVariant& variant = GetParam();
  // The installed database is the schema, the shared rows, then the variant's changes.
  WriteInstalledDatabase(ReadBytes(std::string(ZEB_SOURCE_DIR) + "/db/schema.sql") + kRows + variant.sql +
                         ";");
  // Row by row first, then as sets. Each run restages, so the order does not matter.
  const TOutcome rows = Run(false);
  const TOutcome set = Run(true);

  EXPECT_EQ(set.error, rows.error);
  // Equal sizes are asserted first, so a mismatch can safely dereference both iterators.
  ASSERT_EQ(set.content.size(), rows.content.size()) << "rows in the staged database";
  const auto difference = std::ranges::mismatch(set.content, rows.content);
  // On equal content in1 is the end of set.content and nothing is printed.
  EXPECT_TRUE(difference.in1 == set.content.end())
      << "first difference, as a set: " << *difference.in1 << "\nrow by row: " << *difference.in2;
  // Only tables actually carried over appear in asSet; a skipped table is not checked.
  if (variant.allAsSet) {
    for (const auto& [table, asSet] : set.asSet) EXPECT_TRUE(asSet) << table << " went row by row";
  } else {
    EXPECT_TRUE(std::ranges::any_of(set.asSet, [](const auto& entry) { return !entry.second; }))
        << "every table went as one statement";
  }
}

// Each instance is named after its variant.
INSTANTIATE_TEST_SUITE_P(Variants, TransferPathsTest, ::testing::ValuesIn(Variants()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
