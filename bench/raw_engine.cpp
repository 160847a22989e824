/*
 * Opens existing database files directly with the application's key and runs SQL on them, throwing
 * std::runtime_error with the engine's message on any failure. Quoted and AttachSql build the
 * literal text used for the key and for attached paths.
 */
#include "raw_engine.h"

#include <sqlite3.h>

#include <stdexcept>

#include "dbupdate/app_db.h"

namespace {

// Doubles each single quote, so a'b becomes 'a''b'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

}  // namespace

RawDatabase::RawDatabase(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The handle is taken over before the check, so it is freed even when opening fails.
  db_.reset(raw);
  if (rc != SQLITE_OK) throw std::runtime_error(path + ": " + sqlite3_errstr(rc));
  // The connection is keyed right after opening, before any statement reads a page.
  Exec("PRAGMA key = " + Quoted(kAppDbPassword));
}

void RawDatabase::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return;
  const std::string message = error != nullptr ? error : sqlite3_errmsg(db_.get());
  sqlite3_free(error);
  // Only the first 200 characters of the SQL go into the message, since generated statements run
  // long.
  throw std::runtime_error(message + " in: " + sql.substr(0, 200));
}

std::int64_t RawDatabase::Scalar(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db_.get())) + " in: " + sql);
  }
  const int rc = sqlite3_step(stmt);
  // A query that returns no row yields 0.
  const std::int64_t value = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
  // Finalized before any throw, so an error does not leave the statement open.
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_.get()));
  return value;
}

std::string AttachSql(const std::string& path, const std::string& alias) {
  return "ATTACH DATABASE " + Quoted(path) + " AS " + alias + " KEY " + Quoted(kAppDbPassword);
}
