/*
 * Builds the TField set for the first visible columns of a prepared statement, or reuses the set
 * saved when the query last closed. Take reuses that retired set only when every column's name and
 * declared type match in order. Otherwise it builds new fields, keeping the declared types and a
 * name index beside them. Retire has to run between opens so the current set is empty when Take
 * fills it. Find, Require and Names read only the current set.
 */
#include "dbupdate/query_columns.h"

#include <sqlite3.h>

#include "dbupdate/column_type.h"
#include "dbupdate/db_types.h"

namespace {

const char* DeclaredType(sqlite3_stmt* stmt, int column) {
  const char* declared = sqlite3_column_decltype(stmt, column);
  // A null declared type, as for an expression column, becomes empty text, since building a
  // std::string from a null pointer is undefined.
  return declared == nullptr ? "" : declared;
}

}  // namespace

void QueryColumns::Take(sqlite3_stmt* stmt, int visible, TADOQuery& query) {
  if (RetiredFit(stmt, visible)) {
    current_ = std::move(retired_);
  } else {
    // Make appends to the current set, so it relies on Retire having emptied it.
    Make(stmt, visible, query);
  }
}

void QueryColumns::Retire() {
  retired_ = std::move(current_);
  current_.fields.clear();
  current_.names.Clear();
  current_.declaredTypes.clear();
}

int QueryColumns::Require(std::string_view name) const {
  const int index = Find(name);
  if (index < 0) throw EDatabaseError("Field '" + std::string(name) + "' not found");
  return index;
}

std::vector<std::string> QueryColumns::Names() const {
  std::vector<std::string> names;
  for (const auto& field : current_.fields) names.push_back(field->FieldName());
  return names;
}

bool QueryColumns::RetiredFit(sqlite3_stmt* stmt, int visible) const {
  // A different column count, such as 4 retired fields against 5 visible columns, means the set is
  // rebuilt.
  if (retired_.fields.size() != static_cast<size_t>(visible)) return false;
  for (int i = 0; i < visible; ++i) {
    const TField& field = *retired_.fields[static_cast<size_t>(i)];
    if (field.FieldName() != sqlite3_column_name(stmt, i) ||
        retired_.declaredTypes[static_cast<size_t>(i)] != DeclaredType(stmt, i)) {
      return false;
    }
  }
  return true;
}

void QueryColumns::Make(sqlite3_stmt* stmt, int visible, TADOQuery& query) {
  for (int i = 0; i < visible; ++i) {
    const std::string name = sqlite3_column_name(stmt, i);
    current_.declaredTypes.emplace_back(DeclaredType(stmt, i));
    const TFieldType type = FieldTypeFromDeclared(sqlite3_column_decltype(stmt, i));
    current_.fields.push_back(std::unique_ptr<TField>(new TField(query, i, name, type)));
    current_.names.Add(name, i);
  }
}
