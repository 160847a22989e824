// The demo's application: shipped as "ZEB.ex_" and installed as "ZEB.exe".
// It opens the "ZEB.mdb" beside itself and shows what it holds, so that a
// user can see the installed product work.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"

namespace {

std::string OwnFolder() {
  char path[4096];
  // readlink writes no terminating NUL, so the returned length bounds the string; on failure the
  // current folder is used.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string exe(path, static_cast<size_t>(length));
  // Drops the program's own file name, leaving its folder.
  return exe.substr(0, exe.find_last_of('/'));
}

std::string DatabaseVersion(TADOConnection& db) {
  TADOQuery query(&db);
  query.SQL.Add("SELECT * FROM TA_SISTEMA");
  query.Open();
  // Only the first row is read; an empty TA_SISTEMA gives an empty version.
  return query.Eof() ? std::string() : query.FieldByName("DE_VERSAO_BANCO").AsString();
}

long RowCount(TADOConnection& db, const std::string& table) {
  TADOQuery query(&db);
  query.SQL.Add("SELECT * FROM " + table);
  query.Open();
  long rows = 0;
  // Counts by stepping through every row.
  for (; !query.Eof(); query.Next()) ++rows;
  return rows;
}

}  // namespace

int main() {
  const std::string folder = OwnFolder();
  try {
    TADOConnection db;
    db.LoginPrompt = false;
    // No login prompt, and a share mode that denies nothing, so the database opens while other
    // processes have it open too.
    db.Mode = TConnectMode::cmShareDenyNone;
    db.ConnectionString = AppDbConnectionString(folder);
    db.Open();
    std::printf("Zebrano - banco de dados %s/ZEB.mdb\n", folder.c_str());
    std::printf("Versão do banco de dados: %s\n", DatabaseVersion(db).c_str());
    std::vector<std::string> tables;
    db.GetTableNames(tables);
    for (const std::string& table : tables) {
      const long rows = RowCount(db, table);
      std::printf("%s: %ld %s\n", table.c_str(), rows, rows == 1 ? "linha" : "linhas");
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Zebrano: %s\n", error.what());
    return 1;
  }
}
