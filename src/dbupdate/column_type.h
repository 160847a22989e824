#pragma once
// The field type of a column, from the type declared in the schema.
#include "dbupdate/db_types.h"

// Case-insensitive; a size in parentheses is ignored. Names outside the
// known list follow the engine's own affinity words (INT, CHAR/CLOB/TEXT,
// REAL/FLOA/DOUB); anything else, and an undeclared type (an expression
// such as count(*)), reads as text.
TFieldType FieldTypeFromDeclared(const char* declared);
