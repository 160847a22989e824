/*
 * Builds the connection strings of the application database, with the file path quoted by
 * ConnectionStringValue when needed and the password from app_db.h inside double quotes.
 */
#include "dbupdate/app_db.h"

#include "dbupdate/connection_string.h"

std::string AppDbFileConnectionString(const std::string& file) {
  return std::string("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") +
         ConnectionStringValue(file) + ";Jet OLEDB:Database Password=\"" + kAppDbPassword +
         "\";Persist Security Info=False";
}

std::string AppDbConnectionString(const std::string& folder) {
  // Folder "/data" gives the file "/data/ZEB.mdb".
  return AppDbFileConnectionString(folder + "/ZEB.mdb");
}
