#pragma once
// The Jet SQL forms the update sends, made runnable by the engine.
#include <optional>
#include <string>
#include <vector>

#include "dbupdate/db_types.h"

// Date literals outside quotes, #mm/dd/yyyy# (month/day/year, optionally
// with " hh:nn:ss") or #yyyy-mm-dd#, become the stored form in single
// quotes ('yyyy-mm-dd hh:nn:ss'). A malformed one throws EDatabaseError.
std::string TranslateJetSql(const std::string& sql);

// A statement ready to prepare, with the values of its parameters.
struct ParameterizedSql {
  std::string text;
  std::vector<TVariant> parameters;
};

// TranslateJetSql, and the literal values compared ("=", ">=", "<>", ...)
// after the statement's first FROM become parameters, so that statements
// that differ only in those values share one prepared statement. Result
// columns keep their names: nothing before FROM changes.
ParameterizedSql ParameterizeJetSql(const std::string& sql);

// "SELECT * FROM T", optionally followed by WHERE or ORDER BY: the place of
// the "*" and the table name as written (without brackets or quotes).
struct SingleTableSelect {
  size_t starPosition = 0;
  std::string table;
};
std::optional<SingleTableSelect> FindSingleTableSelect(const std::string& sql);
