/*
 * Opens the installed database through the application's connection string and password, either to
 * fill it with generated usage data or to judge what a sweep run left behind. AddUsageRows runs
 * one generated SQL script in a single transaction. DatabaseProblem and RowCount turn any failure
 * into a returned value, while ContentDigest lets exceptions through. ContentDigest reads each
 * table of kUserTables, sorts that table's rows as strings and chains them all through one FNV-1a
 * hash, so the same data gives the same digest whatever order the engine returns rows in. Each
 * call opens its own connection and nothing is kept between calls.
 */
#include "sweep_database.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "dbupdate/connection_string.h"
#include "dbupdate/sql_script.h"

namespace {

// The order of this list is the order in which tables enter the hash, so reordering it changes
// every digest and reference digests must come from the same list.
constexpr const char* kUserTables[] = {"TA_SISTEMA",    "TB_OPERADORA", "TB_PLANO_REAJUSTE",
                                       "TB_COMUNICADO", "TB_REAJUSTE",  "TB_ITEM_DESP_REAJUSTE"};

std::string ConnectionStringOf(const std::string& database) {
  // The password is wrapped in double quotes as it stands, while the file name goes through
  // ConnectionStringValue.
  return std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + ConnectionStringValue(database) +
         ";Jet OLEDB:Database Password=\"" + kAppDbPassword + "\"";
}

// Operators "6nnnnn", 8 plans and 10 communiqués each (three version
// stamps), a readjustment per plan and communiqué, half of them with
// co-payment, and three expense items each, one of a code the update drops.
std::string UsageSql(int operators) {
  const std::string count = std::to_string(operators);
  // Each recursive CTE starts from the row 1 before its WHERE applies, so an operator count of 0
  // or less still inserts one operator. Operator 7 gets the code 600007, and every later insert
  // takes only operators whose code starts with 6. Communiqué 2 takes effect on 2000-11-01, at
  // five months per step, and is dated a month earlier. Plans times communiqués give 8 × 10 = 80
  // readjustments per operator; plan 3 with communiqué 4 readjusts by 5 + 3 + 0.4 = 8.4. BEGIN and
  // COMMIT make the whole insert one transaction.
  return "BEGIN;"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
         count +
         ")"
         " INSERT INTO TB_OPERADORA (NR_REGS_OPER, DE_RAZAO_SOCIAL, NR_CNPJ)"
         " SELECT printf('6%05d', i), 'Operadora de teste ' || i, printf('%02d.000.000/0001-00', i % 100)"
         " FROM n;"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8)"
         " INSERT INTO TB_PLANO_REAJUSTE (NR_REGS_OPER, SEQ_PLANO, NR_REG_PLANO, DE_PLANO)"
         " SELECT o.NR_REGS_OPER, n.i, printf('4%08d', o.rowid * 10 + n.i), 'Plano ' || n.i"
         " FROM TB_OPERADORA o, n WHERE o.NR_REGS_OPER LIKE '6%';"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)"
         " INSERT INTO TB_COMUNICADO (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, DT_COMUNICADO,"
         " IN_TRANSMITIDO, VERSAO_ZEB)"
         " SELECT o.NR_REGS_OPER, date('2000-01-01', '+' || (n.i * 5) || ' months') || ' 00:00:00', n.i,"
         " date('2000-01-01', '+' || (n.i * 5 - 1) || ' months') || ' 00:00:00', n.i % 2,"
         " CASE n.i % 3 WHEN 0 THEN '2.0.7' WHEN 1 THEN '3.0.0' ELSE '3.0.1' END"
         " FROM TB_OPERADORA o, n WHERE o.NR_REGS_OPER LIKE '6%';"
         "INSERT INTO TB_REAJUSTE (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE,"
         " PC_REAJUSTE, CD_MOTIVO_REAJUSTE, LG_INT_FRANQ_COPART, PC_REAJ_COPART_FRANQ, CD_PLANO_OPER)"
         " SELECT c.NR_REGS_OPER, c.DT_INIC_VIGN, c.SEQ_COMUNICADO, p.SEQ_PLANO, 1,"
         " 5 + p.SEQ_PLANO % 7 + c.SEQ_COMUNICADO / 10.0, p.SEQ_PLANO % 3,"
         " CASE (c.SEQ_COMUNICADO + p.SEQ_PLANO) % 2 WHEN 0 THEN 'S' ELSE 'N' END, 2.5, 'P-' || p.SEQ_PLANO"
         " FROM TB_COMUNICADO c, TB_PLANO_REAJUSTE p"
         " WHERE p.NR_REGS_OPER = c.NR_REGS_OPER AND c.NR_REGS_OPER LIKE '6%';"
         "WITH codes(code) AS (SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 99)"
         " INSERT INTO TB_ITEM_DESP_REAJUSTE (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO,"
         " SEQ_REAJUSTE, CD_ITEM_DESP_ASST, VL_FRANQUIA_ITEM, PC_FRANQUIA_ITEM, TX_OBSERVACAO)"
         " SELECT r.NR_REGS_OPER, r.DT_INIC_VIGN, r.SEQ_COMUNICADO, r.SEQ_PLANO, r.SEQ_REAJUSTE, codes.code,"
         " 10 * codes.code, 20, 'Item ' || codes.code"
         " FROM TB_REAJUSTE r, codes WHERE r.NR_REGS_OPER LIKE '6%';"
         "COMMIT;";
}

// FNV-1a, enough to tell two contents apart in one sweep.
std::uint64_t Fnv(const std::string& text, std::uint64_t hash = 1469598103934665603ull) {
  // Each byte is XORed in and then multiplied by the FNV prime, wrapping modulo 2^64 as unsigned
  // arithmetic does; passing a previous result as hash chains several strings into one digest.
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::vector<std::string> SortedRows(TADOConnection& connection, const std::string& table) {
  TADOQuery query(&connection);
  query.SQL.Add("SELECT * FROM " + table);
  query.Open();
  std::vector<std::string> rows;
  for (; !query.Eof(); query.Next()) {
    std::string row;
    // Every field, empty ones included, is followed by the unit separator 0x1F, so the fields
    // "ab","c" and "a","bc" give different row strings.
    for (int i = 0; i < query.FieldCount(); ++i) row += query.Fields(i).AsString() + '\x1f';
    rows.push_back(row);
  }
  query.Close();
  // Sorting makes the result independent of the engine's row order; identical rows stay as
  // separate entries, so duplicates still count.
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace

void AddUsageRows(const std::string& database, int operators) {
  TADOConnection connection;
  connection.ConnectionString = ConnectionStringOf(database);
  connection.Open();
  // There is no try here: a connection that will not open or a failing script reaches the caller
  // as an exception.
  RunScript(connection.Handle(), UsageSql(operators));
  connection.Close();
}

std::string DatabaseProblem(const std::string& database) {
  try {
    TADOConnection connection;
    connection.ConnectionString = ConnectionStringOf(database);
    connection.Open();
    TADOQuery query(&connection);
    query.SQL.Add("PRAGMA integrity_check");
    query.Open();
    // Only the first row of the check's result is read; the verdict "ok" means no problem, and
    // anything else is returned with a prefix.
    const std::string verdict = query.Fields(0).AsString();
    return verdict == "ok" ? std::string() : "integrity check: " + verdict;
  } catch (const std::exception& error) {
    // Any exception, such as a file that will not open with the password, becomes the returned
    // text, so an empty string means only a passing check.
    return error.what();
  }
}

std::string ContentDigest(const std::string& database) {
  TADOConnection connection;
  connection.ConnectionString = ConnectionStringOf(database);
  connection.Open();
  // Fnv of an empty string returns the seed unchanged, so hashing starts from the offset basis.
  std::uint64_t hash = Fnv("");
  std::size_t rows = 0;
  for (const char* table : kUserTables) {
    const std::vector<std::string> tableRows = SortedRows(connection, table);
    for (const std::string& row : tableRows) hash = Fnv(row, hash);
    rows += tableRows.size();
  }
  // The row count is reported beside the hash, so a run that loses rows shows it in the count as
  // well as in the digest.
  return std::to_string(rows) + " rows, digest " + std::to_string(hash);
}

long RowCount(const std::string& database, const std::string& table) {
  try {
    TADOConnection connection;
    connection.ConnectionString = ConnectionStringOf(database);
    connection.Open();
    TADOQuery query(&connection);
    query.SQL.Add("SELECT count(*) FROM " + table);
    query.Open();
    // Any failure, a missing table included, gives -1, which no real count can be.
    return static_cast<long>(query.Fields(0).AsInteger());
  } catch (const std::exception&) {
    return -1;
  }
}
