#pragma once
#include <string>

// The application database's password.
inline constexpr const char* kAppDbPassword = "k7!Qm3&Tz9";

// Connection string of "ZEB.mdb" in a folder: folder + "/" + "ZEB.mdb".
std::string AppDbConnectionString(const std::string& folder);

// The same form for a database file of any name (a copy being checked).
std::string AppDbFileConnectionString(const std::string& file);
