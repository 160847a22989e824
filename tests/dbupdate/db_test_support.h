#pragma once
// Real database files in a temporary folder per test.
#include <QTemporaryDir>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"

class DbTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const;
  // Creates `name` in the test's folder from SQL, keyed with the password.
  std::string MakeDatabase(const std::string& name, const std::string& sql,
                           const std::string& password = kAppDbPassword) const;

  QTemporaryDir dir_;
};

// One connection and one query on it, for tests of statements and rows.
class DbQueryTest : public DbTest {
 protected:
  // Gives the query a single-line statement and opens it.
  void OpenQuery(const std::string& sql) {
    query_.SQL.Clear();
    query_.SQL.Add(sql);
    query_.Open();
  }

  TADOConnection connection_;
  TADOQuery query_{&connection_};
};

// The connection string form of the data module, for any file and password.
std::string ConnectionStringFor(const std::string& path, const std::string& password = kAppDbPassword);

// A connection of the given mode, not yet open.
void Configure(TADOConnection& connection, const std::string& path,
               TConnectMode mode = TConnectMode::cmUnknown);

// The rows of a statement as "a|b|c", a null as \N.
std::vector<std::string> Rows(TADOConnection& connection, const std::string& sql);

// A file of the source tree, e.g. "db/schema.sql".
std::string SourceFile(const std::string& relative);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// The shipped schema and data.
std::string ApplicationSchema();
