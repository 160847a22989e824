/*
 * Maps a column's declared schema type to a TFieldType: the name is reduced to its base word,
 * matched exactly against a known list, and otherwise classed by the engine's affinity words.
 * ComparesWithoutCase asks SQLite for the origin table column's collation through the statement's
 * column metadata.
 */
#include "dbupdate/column_type.h"

#include <sqlite3.h>

#include <array>
#include <string>
#include <utility>

#include "platform/ascii_case.h"

namespace {

// Keeps only what precedes "(", uppercased and trimmed: " varchar (50)" becomes "VARCHAR".
std::string BaseTypeName(const char* declared) {
  std::string name;
  for (const char* p = declared; *p != '\0' && *p != '('; ++p) {
    name += platform::AsciiUpper(*p);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  return name;
}

// Exact names only; CURRENCY and MONEY are the only names that give ftCurrency, and NUMERIC and
// DECIMAL read as floats.
constexpr std::array<std::pair<const char*, TFieldType>, 27> kKnownTypes{{
    {"INTEGER", TFieldType::ftInteger},       {"INT", TFieldType::ftInteger},
    {"LONG", TFieldType::ftInteger},          {"SMALLINT", TFieldType::ftInteger},
    {"BYTE", TFieldType::ftInteger},          {"COUNTER", TFieldType::ftInteger},
    {"AUTOINCREMENT", TFieldType::ftInteger}, {"TEXT", TFieldType::ftString},
    {"VARCHAR", TFieldType::ftString},        {"CHAR", TFieldType::ftString},
    {"MEMO", TFieldType::ftString},           {"LONGTEXT", TFieldType::ftString},
    {"DOUBLE", TFieldType::ftFloat},          {"REAL", TFieldType::ftFloat},
    {"FLOAT", TFieldType::ftFloat},           {"SINGLE", TFieldType::ftFloat},
    {"CURRENCY", TFieldType::ftCurrency},     {"MONEY", TFieldType::ftCurrency},
    {"NUMERIC", TFieldType::ftFloat},         {"DECIMAL", TFieldType::ftFloat},
    {"DATETIME", TFieldType::ftDateTime},     {"DATE", TFieldType::ftDateTime},
    {"TIME", TFieldType::ftDateTime},         {"BIT", TFieldType::ftBoolean},
    {"YESNO", TFieldType::ftBoolean},         {"BOOLEAN", TFieldType::ftBoolean},
    {"LOGICAL", TFieldType::ftBoolean},
}};

// The order matters: "BIGINT" and "POINT" contain INT and become integers, "NVARCHAR" becomes
// text, and "BLOB" falls through to text.
TFieldType FromAffinityWords(const std::string& name) {
  if (name.find("INT") != std::string::npos) return TFieldType::ftInteger;
  if (name.find("CHAR") != std::string::npos || name.find("CLOB") != std::string::npos ||
      name.find("TEXT") != std::string::npos) {
    return TFieldType::ftString;
  }
  if (name.find("REAL") != std::string::npos || name.find("FLOA") != std::string::npos ||
      name.find("DOUB") != std::string::npos) {
    return TFieldType::ftFloat;
  }
  return TFieldType::ftString;
}

}  // namespace

TFieldType FieldTypeFromDeclared(const char* declared) {
  // An expression column has no declared type and reads as text.
  if (declared == nullptr) return TFieldType::ftString;
  const std::string name = BaseTypeName(declared);
  for (const auto& [known, type] : kKnownTypes) {
    if (name == known) return type;
  }
  return FromAffinityWords(name);
}

bool ComparesWithoutCase(sqlite3_stmt* stmt, int column) {
  const char* database = sqlite3_column_database_name(stmt, column);
  const char* table = sqlite3_column_table_name(stmt, column);
  const char* origin = sqlite3_column_origin_name(stmt, column);
  // An expression column has no origin table or column, so it compares exactly.
  if (database == nullptr || table == nullptr || origin == nullptr) return false;
  const char* collation = nullptr;
  const int rc = sqlite3_table_column_metadata(sqlite3_db_handle(stmt), database, table, origin, nullptr,
                                               &collation, nullptr, nullptr, nullptr);
  // A failed metadata lookup also counts as exact comparison; the collation name is matched
  // without case.
  return rc == SQLITE_OK && collation != nullptr && sqlite3_stricmp(collation, "NOCASE") == 0;
}
