#pragma once
// Creating a database file in the application's format.
#include <string>
#include <vector>

// Creates `path` as a new database keyed with `password` (plain SQLite when
// the password is empty) and runs the SQL scripts on it, in order (Jet date
// literals allowed). Refuses an existing file; a script that fails removes
// the new file again. Throws EDatabaseError.
void CreateDatabaseFile(const std::string& path, const std::string& password,
                        const std::vector<std::string>& scripts);
