#pragma once
// The floor no row-by-row program can beat: the engine copying the five
// tables itself, ATTACH and INSERT INTO ... SELECT in one transaction.
#include <string>

// Copies the five tables of `installedDb` into `targetDb`, a copy of the
// shipped database with the same schema.
void BulkCopyTables(const std::string& installedDb, const std::string& targetDb);
