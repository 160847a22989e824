#pragma once
// Values between the engine's storage classes and typed values.
#include "dbupdate/db_types.h"

struct sqlite3_stmt;

// The stored value as it is: integer, floating point, text (a blob as its
// bytes) or null.
TVariant ReadColumn(sqlite3_stmt* stmt, int column);

// Binds a typed value in its stored form: a date-time as
// "YYYY-MM-DD HH:MM:SS", a boolean as 1 or 0. Throws EDatabaseError.
void BindValue(sqlite3_stmt* stmt, int parameter, const TVariant& value);
