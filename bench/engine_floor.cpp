/*
 * Copies the five transferred tables between two keyed database files in two ways so their times
 * can be compared. One way runs a single SQL statement per table inside the engine; the other
 * binds one insert per row across two connections. Both take the installed file and a target with
 * the same schema, and both throw on any engine error.
 */
#include "engine_floor.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

#include "generated_db.h"
#include "raw_engine.h"

void BulkCopyTables(const std::string& installedDb, const std::string& targetDb) {
  RawDatabase db(targetDb);
  // ATTACH comes before BEGIN because the engine refuses to attach a database inside a
  // transaction.
  db.Exec(AttachSql(installedDb, "old"));
  db.Exec("BEGIN");
  // Both files share the schema, so the columns line up.
  for (const char* table : kTransferredTables) {
    db.Exec(std::string("INSERT INTO main.") + table + " SELECT * FROM old." + table);
  }
  db.Exec("COMMIT");
}

namespace {

struct Finalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

Statement Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    // Finalizing also frees a statement the engine handed back alongside an error; on a null
    // pointer it does nothing.
    sqlite3_finalize(stmt);
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
  }
  return Statement(stmt);
}

// For table "T" with 3 columns this gives "INSERT INTO T VALUES (?, ?, ?)", matching the column
// order of SELECT * on the same table.
std::string InsertAllColumns(const char* table, int columns) {
  std::string sql = std::string("INSERT INTO ") + table + " VALUES (";
  for (int i = 0; i < columns; ++i) sql += i == 0 ? "?" : ", ?";
  return sql + ")";
}

constexpr int kRowsPerCommit = 5000;

}  // namespace

void RowByRowCopyTables(const std::string& installedDb, const std::string& targetDb) {
  RawDatabase source(installedDb);
  RawDatabase target(targetDb);
  target.Exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY");
  // `pending` runs across tables, so one transaction can hold the last rows of one table and the
  // first rows of the next.
  int pending = 0;
  for (const char* table : kTransferredTables) {
    const Statement read = Prepare(source.Handle(), std::string("SELECT * FROM ") + table);
    const int columns = sqlite3_column_count(read.get());
    const Statement write = Prepare(target.Handle(), InsertAllColumns(table, columns));
    while (sqlite3_step(read.get()) == SQLITE_ROW) {
      if (pending == 0) target.Exec("BEGIN");
      for (int i = 0; i < columns; ++i)
        sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
      if (sqlite3_step(write.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(target.Handle()));
      // Reset makes the insert runnable again; its old bindings remain, but every column is
      // rebound on the next row.
      sqlite3_reset(write.get());
      if (++pending == kRowsPerCommit) {
        target.Exec("COMMIT");
        pending = 0;
      }
    }
  }
  // Skipped when the row total is an exact multiple of 5,000, since the last batch was already
  // committed inside the loop.
  if (pending > 0) target.Exec("COMMIT");
}
