#pragma once
// The field type of a column, from the type declared in the schema, and
// how the column compares text.
#include "dbupdate/db_types.h"

struct sqlite3_stmt;

// Case-insensitive; a size in parentheses is ignored. Names outside the
// known list follow the engine's own affinity words (INT, CHAR/CLOB/TEXT,
// REAL/FLOA/DOUB); anything else, and an undeclared type (an expression
// such as count(*)), reads as text.
TFieldType FieldTypeFromDeclared(const char* declared);

// True when the result column is a table column declared COLLATE NOCASE:
// the engine's "=" on it ignores the case of ASCII letters. An expression,
// or a column of another collation, compares exactly.
bool ComparesWithoutCase(sqlite3_stmt* stmt, int column);
