#pragma once
// The installed database the sweep updates, and what it checks of the
// databases a run leaves behind.
#include <string>

// Adds operators with plans, communiqués, readjustments (80 per operator)
// and their expense items to an installed database, as years of use would.
void AddUsageRows(const std::string& database, int operators);

// Empty when the file opens with the application's password and passes the
// engine's integrity check; otherwise what is wrong.
std::string DatabaseProblem(const std::string& database);

// A digest of the user's data (every row of the transferred tables and of
// TA_SISTEMA, in a fixed order), to compare an update with a reference
// run. Throws when the file cannot be read.
std::string ContentDigest(const std::string& database);

// Rows of a table, or -1 when the database cannot be read.
long RowCount(const std::string& database, const std::string& table);
