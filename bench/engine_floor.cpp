#include "engine_floor.h"

#include "generated_db.h"
#include "raw_engine.h"

void BulkCopyTables(const std::string& installedDb, const std::string& targetDb) {
  RawDatabase db(targetDb);
  db.Exec(AttachSql(installedDb, "old"));
  db.Exec("BEGIN");
  // Both files share the schema, so the columns line up.
  for (const char* table : kTransferredTables) {
    db.Exec(std::string("INSERT INTO main.") + table + " SELECT * FROM old." + table);
  }
  db.Exec("COMMIT");
}
