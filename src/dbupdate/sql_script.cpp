/*
 * Translates the Jet SQL, then prepares and steps one statement at a time, moving on by the
 * engine's tail pointer until the text ends.
 */
#include "dbupdate/sql_script.h"

#include <sqlite3.h>

#include "dbupdate/engine_error.h"
#include "dbupdate/jet_sql.h"

void RunScript(sqlite3* db, const std::string& sql) {
  const std::string translated = TranslateJetSql(sql);
  const char* next = translated.c_str();
  while (*next != '\0') {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int prepared = sqlite3_prepare_v2(db, next, -1, &stmt, &tail);
    if (prepared != SQLITE_OK) ThrowEngineError(db, prepared);
    next = tail;
    if (stmt == nullptr) continue;  // blanks or a comment
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    // Rows that a statement returns are stepped past and dropped. The statement is finalized
    // before its error is thrown.
    if (rc != SQLITE_DONE) {
      const EDatabaseError error = EngineError(db, rc);
      sqlite3_finalize(stmt);
      throw error;
    }
    sqlite3_finalize(stmt);
  }
}
