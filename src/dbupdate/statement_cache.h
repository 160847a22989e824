#pragma once
// Prepared statements of one connection, kept after use and handed out
// again for the same SQL text, so that a statement sent once per row is
// prepared once.
#include <list>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class StatementCache {
 public:
  explicit StatementCache(sqlite3* db) : db_(db) {}
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // An idle statement of that text, or a newly prepared one (throws
  // EDatabaseError with the engine's text).
  sqlite3_stmt* Acquire(const std::string& sql);
  // Resets the statement and keeps it for the next Acquire.
  void Release(const std::string& sql, sqlite3_stmt* stmt);

 private:
  struct Idle {
    std::string sql;
    sqlite3_stmt* stmt;
  };
  static constexpr size_t kMaxIdle = 32;
  sqlite3* db_;
  std::list<Idle> idle_;  // most recently released first
};

// A statement on loan from the cache, given back when the loan ends.
class CachedStatement {
 public:
  CachedStatement() = default;
  CachedStatement(StatementCache& cache, const std::string& sql)
      : cache_(&cache), sql_(sql), stmt_(cache.Acquire(sql)) {}
  ~CachedStatement() { Reset(); }
  CachedStatement(CachedStatement&& other) noexcept { *this = std::move(other); }
  CachedStatement& operator=(CachedStatement&& other) noexcept;

  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }
  void Reset();

 private:
  StatementCache* cache_ = nullptr;
  std::string sql_;
  sqlite3_stmt* stmt_ = nullptr;
};
