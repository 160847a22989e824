/*
 * Keeps up to 32 idle prepared statements, most recent first. Acquire takes out one with the same
 * text or prepares a new one. Release resets it and puts it back. CachedStatement returns its
 * statement when it is reset, destroyed or moved over.
 */
#include "dbupdate/statement_cache.h"

#include <sqlite3.h>

#include "dbupdate/engine_error.h"

StatementCache::~StatementCache() {
  for (const Idle& entry : idle_) sqlite3_finalize(entry.stmt);
}

sqlite3_stmt* StatementCache::Acquire(const std::string& sql) {
  // A match leaves the list, so two loans of the same text at once hold two separate statements.
  for (auto it = idle_.begin(); it != idle_.end(); ++it) {
    if (it->sql == sql) {
      sqlite3_stmt* stmt = it->stmt;
      idle_.erase(it);
      return stmt;
    }
  }
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    ThrowEngineError(db_, rc);
  }
  // Text that is only blanks or a comment prepares without error but gives no statement.
  if (stmt == nullptr) throw EDatabaseError("The statement is empty");
  return stmt;
}

void StatementCache::Release(const std::string& sql, sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  idle_.push_front(Idle{sql, stmt});
  if (idle_.size() > kMaxIdle) {
    sqlite3_finalize(idle_.back().stmt);
    idle_.pop_back();
  }
}

CachedStatement& CachedStatement::operator=(CachedStatement&& other) noexcept {
  if (this != &other) {
    Reset();
    cache_ = other.cache_;
    sql_ = std::move(other.sql_);
    stmt_ = other.stmt_;
    other.cache_ = nullptr;
    other.stmt_ = nullptr;
  }
  return *this;
}

void CachedStatement::Reset() {
  if (stmt_ != nullptr) cache_->Release(sql_, stmt_);
  stmt_ = nullptr;
  cache_ = nullptr;
}
