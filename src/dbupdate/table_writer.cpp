/*
 * Writes rows of one table by rowid, with its quoted names. Each distinct set of assigned columns
 * keeps its own INSERT or UPDATE statement, borrowed from the connection's cache for the writer's
 * lifetime. Only assigned values are bound, in column order. Each write joins the connection's
 * pending transaction.
 */
#include "dbupdate/table_writer.h"

#include <sqlite3.h>

#include <algorithm>

#include "dbupdate/ado_connection.h"
#include "dbupdate/engine_error.h"
#include "dbupdate/engine_values.h"

namespace {

// Doubles each embedded quote, so a"b becomes "a""b".
std::string Quoted(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// assigned has one entry per column. With none set, the row takes every default.
std::string InsertSql(const std::string& table, const std::vector<std::string>& columns,
                      const std::vector<char>& assigned) {
  std::string names, marks;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!assigned[i]) continue;
    if (!names.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += columns[i];
    marks += '?';
  }
  if (names.empty()) return "INSERT INTO " + table + " DEFAULT VALUES";
  return "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
}

std::string UpdateSql(const std::string& table, const std::vector<std::string>& columns,
                      const std::vector<char>& assigned) {
  std::string sets;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!assigned[i]) continue;
    if (!sets.empty()) sets += ", ";
    sets += columns[i] + " = ?";
  }
  return "UPDATE " + table + " SET " + sets + " WHERE _rowid_ = ?";
}

}  // namespace

// NOCASE folds only ASCII letters. The text is copied into the result before the loan ends and the
// statement is reset.
std::string FindStoredTableName(TADOConnection& connection, const std::string& name) {
  CachedStatement stmt(connection.Statements(),
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
  BindValue(stmt.get(), 1, name);
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return {};
  return reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
}

TableWriter::TableWriter(TADOConnection& connection, const std::string& table,
                         const std::vector<std::string>& columns)
    : connection_(connection), tableName_(table), table_(Quoted(table)) {
  for (const std::string& column : columns) columns_.push_back(Quoted(column));
  // The rowid is added after every column so a row read this way carries its own id.
  rowByIdSql_ = "SELECT *, _rowid_ FROM " + table_ + " WHERE _rowid_ = ?";
}

std::int64_t TableWriter::Insert(const std::vector<TVariant>& values, const std::vector<char>& assigned) {
  sqlite3_stmt* stmt = InsertStatement(assigned);
  BindAssigned(stmt, values, assigned);
  Run(stmt);
  return sqlite3_last_insert_rowid(connection_.Handle());
}

void TableWriter::Update(std::int64_t rowid, const std::vector<TVariant>& values,
                         const std::vector<char>& assigned) {
  // With nothing assigned there is no SET list to build, so nothing runs.
  if (std::find(assigned.begin(), assigned.end(), 1) == assigned.end()) return;
  sqlite3_stmt* stmt = UpdateStatement(assigned);
  // The rowid binds after the values. For example, with two assigned columns the values go to
  // parameters 1 and 2 and the rowid to 3.
  const int next = BindAssigned(stmt, values, assigned);
  BindValue(stmt, next, rowid);
  Run(stmt);
}

void TableWriter::Delete(std::int64_t rowid) {
  if (!delete_)
    delete_ = CachedStatement(connection_.Statements(), "DELETE FROM " + table_ + " WHERE _rowid_ = ?");
  BindValue(delete_.get(), 1, rowid);
  Run(delete_.get());
}

sqlite3_stmt* TableWriter::InsertStatement(const std::vector<char>& assigned) {
  // The key is the whole mask, so {1,0,1} and {1,1,1} each keep a statement.
  auto found = inserts_.find(assigned);
  if (found == inserts_.end()) {
    CachedStatement stmt(connection_.Statements(), InsertSql(table_, columns_, assigned));
    found = inserts_.emplace(assigned, std::move(stmt)).first;
  }
  return found->second.get();
}

sqlite3_stmt* TableWriter::UpdateStatement(const std::vector<char>& assigned) {
  auto found = updates_.find(assigned);
  if (found == updates_.end()) {
    CachedStatement stmt(connection_.Statements(), UpdateSql(table_, columns_, assigned));
    found = updates_.emplace(assigned, std::move(stmt)).first;
  }
  return found->second.get();
}

int TableWriter::BindAssigned(sqlite3_stmt* stmt, const std::vector<TVariant>& values,
                              const std::vector<char>& assigned) {
  // Numbering starts at 1 and skips unassigned columns. values and assigned must be the same
  // length.
  int parameter = 1;
  for (size_t i = 0; i < values.size(); ++i) {
    if (assigned[i]) BindValue(stmt, parameter++, values[i]);
  }
  return parameter;
}

// A refused write keeps what was stored before it: the pending transaction
// is committed before the error goes up.
void TableWriter::Run(sqlite3_stmt* stmt) {
  connection_.BeginWrite();
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    // The reset lets the kept statement run again with new bindings.
    sqlite3_reset(stmt);
    connection_.RowPosted();
    return;
  }
  // The message is taken before the reset and commit, which are later engine calls.
  const EDatabaseError refused = EngineError(connection_.Handle(), rc, tableName_);
  sqlite3_reset(stmt);
  try {
    connection_.Commit();
  } catch (const EDatabaseError& commitError) {
    // When the commit also fails, both messages go up in one error, keeping the refused write's
    // file.
    throw EDatabaseError(std::string(refused.what()) + "; " + commitError.what(), refused.file());
  }
  throw refused;
}
