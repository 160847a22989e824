/*
 * Gives the database tests their shared helpers. Files go in the fixture's temporary folder
 * through Path, and databases are made from SQL by CreateDatabaseFile. Connections are configured
 * with a blank-padded, double-quoted password form, and query results are flattened into one
 * string per row.
 */
#include "db_test_support.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "dbupdate/ado_query.h"
#include "dbupdate/db_create.h"

std::string DbTest::Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

std::string DbTest::MakeDatabase(const std::string& name, const std::string& sql,
                                 const std::string& password) const {
  const std::string path = Path(name);
  CreateDatabaseFile(path, password, {sql});
  return path;
}

std::string ConnectionStringFor(const std::string& path, const std::string& password) {
  // The password is double-quoted, with blanks around its equals sign and a trailing blank, a form
  // the connection-string parser must accept.
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
         ";Persist Security Info=False;Jet OLEDB:Database Password = \"" + password + "\" ";
}

void Configure(TADOConnection& connection, const std::string& path, TConnectMode mode) {
  connection.LoginPrompt = false;
  connection.Mode = mode;
  connection.ConnectionString = ConnectionStringFor(path);
}

std::vector<std::string> Rows(TADOConnection& connection, const std::string& sql) {
  TADOQuery query(&connection);
  query.SQL.Add(sql);
  std::vector<std::string> rows;
  for (query.Open(); !query.Eof(); query.Next()) {
    std::string row;
    for (int i = 0; i < query.FieldCount(); ++i) {
      if (i > 0) row += "|";
      // A null prints as \N so it stays distinct from an empty string; columns are joined with
      // '|'.
      row += query.Fields(i).IsNull() ? "\\N" : query.Fields(i).AsString();
    }
    rows.push_back(row);
  }
  return rows;
}

std::string SourceFile(const std::string& relative) {
  // An unopened file makes nothing to read, so the result is then an empty string.
  std::ifstream in(std::string(ZEB_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool FileExists(const std::string& path) {
  // stat succeeds for any existing entry, directories included.
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// The schema comes first and the shipped data after it, so the inserts find their tables.
std::string ApplicationSchema() { return SourceFile("db/schema.sql") + SourceFile("db/shipped-data.sql"); }
