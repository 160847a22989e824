#pragma once
// Engine result codes turned into EDatabaseError. Every message says where
// it happened: the database file, and the table when the layer knows it.
#include <string>

#include "dbupdate/db_types.h"

struct sqlite3;

// The connection's last error, with its place in the text: "<engine
// text>: <table> (<file>)". The table is left out when not given or when
// the engine's text names it already ("UNIQUE constraint failed:
// TB_X.COL"); the file is the connection's main database. Read it before
// the statement is reset or finalized.
EDatabaseError EngineError(sqlite3* db, int rc, const std::string& table = {});

[[noreturn]] void ThrowEngineError(sqlite3* db, int rc, const std::string& table = {});

// Throws unless rc is SQLITE_OK, SQLITE_ROW or SQLITE_DONE.
void CheckEngine(sqlite3* db, int rc, const std::string& table = {});

// Opening: the file itself is what failed ("<engine text>: <file>").
[[noreturn]] void ThrowOpenError(sqlite3* db, int rc, const std::string& file);
