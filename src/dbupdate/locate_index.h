#pragma once
// The index behind Locate: the key values of every row of a result, with
// the row's position in the result and its rowid. Built in one pass over
// the result, once per opened result and key list, so that a Locate per
// transferred row costs a hash look-up instead of a scan.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbupdate/db_types.h"

struct sqlite3_stmt;

class LocateIndex {
 public:
  struct RowRef {
    std::int64_t position;
    std::int64_t rowid;  // 0 when the result has no rowid
  };

  bool BuiltFor(const std::vector<int>& columns) const { return built_ && columns == columns_; }
  void Clear();
  // Steps `stmt` from its start to its end. Key i is column columns[i]
  // converted to types[i]; a row whose key values do not convert is left
  // out (no sought value can equal them). A text key with ignoreCase[i]
  // set matches without regard to the case of ASCII letters, as the
  // column's NOCASE collation compares. The first row of a key wins.
  void Build(sqlite3_stmt* stmt, const std::vector<int>& columns, const std::vector<TFieldType>& types,
             const std::vector<char>& ignoreCase, int rowidColumn);
  // `typedValues` already converted to the key columns' types.
  std::optional<RowRef> Find(const std::vector<TVariant>& typedValues) const;

 private:
  static void AppendKey(std::string& key, const TVariant& typed, bool ignoreCase);
  bool built_ = false;
  std::vector<char> ignoreCase_;
  mutable std::string soughtKey_;  // reused by Find
  std::vector<int> columns_;
  std::unordered_map<std::string, RowRef> rows_;
};
