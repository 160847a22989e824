#include "dbupdate/ado_connection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "dbupdate/ado_query.h"
#include "dbupdate/connection_string.h"
#include "dbupdate/engine_error.h"
#include "dbupdate/engine_handle.h"
#include "dbupdate/file_lock.h"
#include "dbupdate/keep_alive_vfs.h"
#include "dbupdate/sql_script.h"
#include "dbupdate/statement_cache.h"
#include "dbupdate/table_writer.h"
#include "platform/event_log.h"
#include "platform/files.h"

namespace {

// Rows stored in one transaction: large enough that the engine's per-commit
// cost vanishes, small enough that a commit never waits long.
constexpr int kPostsPerCommit = 5000;
constexpr int kBusyTimeoutMs = 5000;

[[noreturn]] void ThrowNotADatabase(const std::string& path) {
  throw EDatabaseError(std::string(sqlite3_errstr(SQLITE_NOTADB)) + ": " + path, path);
}

// A regular file of that path, else the "not found" error; returns its size.
off_t RequireFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    throw EDatabaseError("O arquivo " + path + " não foi encontrado.", path);
  }
  return info.st_size;
}

void CheckOpening(sqlite3* db, int rc, const std::string& path) {
  if (rc != SQLITE_OK) ThrowOpenError(db, rc, path);
}

// Opens without ever creating, keys, and reads once: a wrong key or a
// foreign file shows only when the first page is read.
EngineHandle OpenEngine(const std::string& path, const std::string& password) {
  sqlite3* raw = nullptr;
  // A connection is used by one thread at a time: the engine's lock on every
  // call is pure cost, paid several times per row.
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, KeepAliveVfsName());
  EngineHandle db(raw);
  CheckOpening(db.get(), rc, path);
  if (!password.empty()) {
    CheckOpening(db.get(), sqlite3_key(db.get(), password.data(), static_cast<int>(password.size())), path);
  }
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  CheckOpening(db.get(),
               sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), path);
  return db;
}

}  // namespace

struct TADOConnection::Impl {
  EngineHandle db;
  std::unique_ptr<StatementCache> statements;
  // Writers hold prepared statements: released before the cache.
  std::map<std::string, std::unique_ptr<TableWriter>> writers;
  std::map<std::string, std::string> storedTableNames;  // by the name as asked
  DatabaseFileLock lock;
  std::string fileName;
  std::vector<TADOQuery*> queries;
  int pendingPosts = 0;

  void Exec(const char* sql) {
    CheckEngine(db.get(), sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr));
  }
};

TADOConnection::TADOConnection() : impl_(std::make_unique<Impl>()) {}

TADOConnection::~TADOConnection() {
  try {
    Close();
  } catch (...) {
    // a destructor must not throw; Close has released everything already
  }
}

void TADOConnection::Open() {
  RefuseInsideKeepAliveHook();
  if (Connected()) return;
  const TConnectionParams params = ParseConnectionString(ConnectionString);
  const std::string path = platform::ResolvePath(params.dataSource);
  RequireFile(path);
  impl_->lock.Acquire(path, Mode == TConnectMode::cmShareExclusive);
  try {
    // An empty file would be taken for a new, empty database.
    if (RequireFile(path) == 0) ThrowNotADatabase(path);
    impl_->db = OpenEngine(path, params.password);
  } catch (...) {
    impl_->lock.Release();
    throw;
  }
  impl_->statements = std::make_unique<StatementCache>(impl_->db.get());
  impl_->fileName = path;
  impl_->pendingPosts = 0;
  platform::LogEvent("database opened: " + MaskConnectionString(ConnectionString));
}

void TADOConnection::Close() {
  if (!Connected()) return;
  while (!impl_->queries.empty()) impl_->queries.back()->Close();
  std::exception_ptr commitError;
  try {
    Commit();
  } catch (...) {
    commitError = std::current_exception();
  }
  impl_->writers.clear();
  impl_->storedTableNames.clear();
  impl_->statements.reset();
  impl_->db.reset();
  impl_->lock.Release();
  platform::LogEvent("database closed: " + impl_->fileName);
  if (commitError) std::rethrow_exception(commitError);
}

bool TADOConnection::Connected() const { return impl_->db != nullptr; }

void TADOConnection::SetConnected(bool value) {
  if (value) Open();
  else Close();
}

void TADOConnection::GetTableNames(std::vector<std::string>& list, bool systemTables) {
  Open();
  list.clear();
  const std::string sql = std::string("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')") +
                          (systemTables ? "" : " AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
  CachedStatement stmt(Statements(), sql);
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    list.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)));
  }
  CheckEngine(impl_->db.get(), rc);
}

const std::string& TADOConnection::FileName() const { return impl_->fileName; }

void TADOConnection::Execute(const std::string& sql) {
  Open();  // refuses a call from inside the keep-alive hook
  Commit();
  impl_->storedTableNames.clear();  // the statements may change the schema
  RunScript(impl_->db.get(), sql);
}

sqlite3* TADOConnection::Handle() const {
  RefuseInsideKeepAliveHook();
  return impl_->db.get();
}

void TADOConnection::BeginWrite() {
  RefuseInsideKeepAliveHook();
  if (sqlite3_get_autocommit(impl_->db.get()) != 0) impl_->Exec("BEGIN");
}

void TADOConnection::Commit() {
  impl_->pendingPosts = 0;
  if (Connected() && sqlite3_get_autocommit(impl_->db.get()) == 0) impl_->Exec("COMMIT");
}

void TADOConnection::RowPosted() {
  if (++impl_->pendingPosts >= kPostsPerCommit) Commit();
}

StatementCache& TADOConnection::Statements() {
  RefuseInsideKeepAliveHook();
  if (!impl_->statements) throw EDatabaseError("Connection is closed");
  return *impl_->statements;
}

TableWriter& TADOConnection::Writer(const std::string& table, const std::vector<std::string>& columns) {
  std::string key = table;
  for (const std::string& column : columns) key += '\0' + column;
  std::unique_ptr<TableWriter>& writer = impl_->writers[key];
  if (!writer) writer = std::make_unique<TableWriter>(*this, table, columns);
  return *writer;
}

std::string TADOConnection::StoredTableName(const std::string& name) {
  const auto known = impl_->storedTableNames.find(name);
  if (known != impl_->storedTableNames.end()) return known->second;
  std::string stored = FindStoredTableName(*this, name);
  if (!stored.empty()) impl_->storedTableNames.emplace(name, stored);
  return stored;
}

void TADOConnection::AttachQuery(TADOQuery* query) { impl_->queries.push_back(query); }

void TADOConnection::DetachQuery(TADOQuery* query) { std::erase(impl_->queries, query); }
