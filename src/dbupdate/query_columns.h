#pragma once
// The columns of a query's open result, and those of its last closed one.
// Invariant: `Current` is empty while the query is closed; the retired set
// is taken back by a statement of the same names and declared types (the
// same query opened again with other values) instead of being built anew.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbupdate/ado_query.h"
#include "dbupdate/field_index.h"

struct sqlite3_stmt;

class QueryColumns {
 public:
  // The first `visible` columns of `stmt`, as fields of `query`.
  void Take(sqlite3_stmt* stmt, int visible, TADOQuery& query);
  void Retire();

  const std::vector<std::unique_ptr<TField>>& Current() const { return current_.fields; }
  // -1 when absent; without regard to letter case.
  int Find(std::string_view name) const { return current_.names.Find(name); }
  // Throws EDatabaseError naming the field when absent.
  int Require(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  struct Set {
    std::vector<std::unique_ptr<TField>> fields;
    FieldIndex names;
    std::vector<std::string> declaredTypes;
  };
  bool RetiredFit(sqlite3_stmt* stmt, int visible) const;
  void Make(sqlite3_stmt* stmt, int visible, TADOQuery& query);

  Set current_;
  Set retired_;
};
