#pragma once
// What Locate keeps between calls: the last key list resolved to columns,
// types and collations, and the index of the result's rows on those keys.
// Invariant: the index, when built, is for the resolved columns and the
// rows as they were when it was built; any write to the table forgets it.
#include <optional>
#include <string>
#include <vector>

#include "dbupdate/db_types.h"
#include "dbupdate/locate_index.h"

class QueryColumns;
struct sqlite3_stmt;

class LocateCache {
 public:
  // Keys joined by ";"; a Locate per row with the same keys resolves them
  // once. An unknown name throws EDatabaseError naming it.
  void UseKeys(const std::string& keys, const QueryColumns& columns, sqlite3_stmt* stmt);
  size_t KeyCount() const { return columns_.size(); }

  bool IndexBuilt() const { return index_.BuiltFor(columns_); }
  // Steps `scan` (the result's statement, bound) from start to end.
  void BuildIndex(sqlite3_stmt* scan, int rowidColumn);
  // nullopt also when a value does not convert to its key's type: no row
  // of that column can hold it.
  std::optional<LocateIndex::RowRef> Find(const std::vector<TVariant>& values);

  void ForgetRows() { index_.Clear(); }
  void Clear();

 private:
  std::string keys_;
  std::vector<int> columns_;
  std::vector<TFieldType> types_;
  std::vector<char> ignoreCase_;  // per key: a NOCASE text column
  std::vector<TVariant> sought_;  // reused by Find
  LocateIndex index_;
};
