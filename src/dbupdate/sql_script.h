#pragma once
// Statements that return no rows, run one after another.
#include <string>

struct sqlite3;

// Runs every statement of `sql` in order (Jet date literals translated);
// the first failure throws EDatabaseError with the engine's text.
void RunScript(sqlite3* db, const std::string& sql);
