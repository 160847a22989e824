// The check of the copy the swap puts in place: a copy must be the staged
// database byte for byte, which the engine's own quick check alone does not
// prove (a page it never reads may differ).
#include <gtest/gtest.h>

#include <filesystem>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "install/database_swap.h"
#include "update/update_fixture.h"

namespace {

constexpr size_t kPageSize = 1024;

using DatabaseCopyCheckTest = UpdateTest;

std::string QuickCheck(const std::string& file) {
  TADOConnection connection;
  connection.ConnectionString = AppDbFileConnectionString(file);
  connection.Open();
  TADOQuery query(&connection);
  query.SQL.Add("PRAGMA quick_check");
  query.Open();
  return query.Fields(0).AsString();
}

TEST_F(DatabaseCopyCheckTest, RefusesACopyWithOneFlippedByteThatTheQuickCheckPasses) {
  // The pages of the dropped table go to the free list: the engine's walk
  // of the tables never reads them.
  const std::string staged = Root() + "/staged.mdb";
  CreateDatabase(staged,
                 "CREATE TABLE Dropped (x); INSERT INTO Dropped WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL"
                 " SELECT i + 1 FROM n WHERE i < 200) SELECT randomblob(500) FROM n;"
                 "CREATE TABLE Kept (y); INSERT INTO Kept VALUES ('kept'); DROP TABLE Dropped;");
  const std::string copy = Root() + "/copy.mdb";
  std::filesystem::copy_file(staged, copy);
  EXPECT_EQ(DatabaseCopyProblem(staged, copy), "");

  std::string bytes = ReadBytes(copy);
  bytes[50 * kPageSize + 100] ^= 0x01;
  WriteBytes(copy, bytes);
  EXPECT_EQ(QuickCheck(copy), "ok");
  EXPECT_EQ(DatabaseCopyProblem(staged, copy), "a cópia não é igual a " + staged);
}

TEST_F(DatabaseCopyCheckTest, RefusesACopyThatCannotBeRead) {
  const std::string staged = Root() + "/staged.mdb";
  CreateDatabase(staged, "CREATE TABLE Kept (y);");
  EXPECT_EQ(DatabaseCopyProblem(staged, Root() + "/missing.mdb"),
            "não foi possível ler " + Root() + "/missing.mdb");
}

}  // namespace
