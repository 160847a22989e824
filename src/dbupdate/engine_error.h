#pragma once
// Engine result codes turned into EDatabaseError.
#include <string>

#include "dbupdate/db_types.h"

struct sqlite3;

// The engine's text for the connection's last error. `file`, when given,
// is added to the text ("<engine text>: <file>") and kept in the error.
[[noreturn]] void ThrowEngineError(sqlite3* db, int rc, const std::string& file = {});

// Throws unless rc is SQLITE_OK, SQLITE_ROW or SQLITE_DONE.
void CheckEngine(sqlite3* db, int rc, const std::string& file = {});
