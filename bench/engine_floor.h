#pragma once
// The floor no row-by-row program can beat: the engine copying the five
// tables itself, ATTACH and INSERT INTO ... SELECT in one transaction.
#include <string>

// Copies the five tables of `installedDb` into `targetDb`, a copy of the
// shipped database with the same schema.
void BulkCopyTables(const std::string& installedDb, const std::string& targetDb);

// The same five tables row by row through prepared statements, as the
// update reads and writes them (two connections, a commit every 5,000 rows,
// the staged database's settings) but without rules or the access layer:
// about the best a row-by-row program can do.
void RowByRowCopyTables(const std::string& installedDb, const std::string& targetDb);
