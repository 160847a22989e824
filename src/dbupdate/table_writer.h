#pragma once
// Row writes of a query that reads one table: INSERT, UPDATE and DELETE by
// rowid, each prepared once per set of assigned columns while the query is
// open. Writes join the connection's pending transaction; a write the
// engine refuses commits the rows stored before it, then throws with the
// table and the file in the message.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dbupdate/db_types.h"
#include "dbupdate/statement_cache.h"

class TADOConnection;

// The table's name as stored, looked up without regard to letter case;
// empty when there is no such table (a view does not count).
std::string FindStoredTableName(TADOConnection& connection, const std::string& name);

class TableWriter {
 public:
  TableWriter(TADOConnection& connection, const std::string& table, const std::vector<std::string>& columns);

  // Only the assigned columns are written; the others take their defaults.
  std::int64_t Insert(const std::vector<TVariant>& values, const std::vector<char>& assigned);
  void Update(std::int64_t rowid, const std::vector<TVariant>& values, const std::vector<char>& assigned);
  void Delete(std::int64_t rowid);
  // "SELECT *, _rowid_ FROM <table> WHERE _rowid_ = ?": one row by rowid.
  const std::string& RowByIdSql() const { return rowByIdSql_; }

 private:
  sqlite3_stmt* InsertStatement(const std::vector<char>& assigned);
  sqlite3_stmt* UpdateStatement(const std::vector<char>& assigned);
  int BindAssigned(sqlite3_stmt* stmt, const std::vector<TVariant>& values,
                   const std::vector<char>& assigned);
  void Run(sqlite3_stmt* stmt);

  TADOConnection& connection_;
  std::string tableName_;  // as stored, for messages
  std::string table_;      // quoted, for statements
  std::vector<std::string> columns_;
  std::string rowByIdSql_;
  std::map<std::vector<char>, CachedStatement> inserts_;
  std::map<std::vector<char>, CachedStatement> updates_;
  CachedStatement delete_;
};
