#pragma once
// The connections, queries and table list of one update run. Building the
// context creates and configures them; destroying it releases them on
// every exit, an error included, so no connection is left holding a file.
#include <string>
#include <vector>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"

struct TUpdateContext {
  // The installed database, read only, and the staged new one.
  TADOConnection OldDb, NewDb;
  TADOQuery SourceQuery{&OldDb}, OldSystemQuery{&OldDb};
  TADOQuery TargetQuery{&NewDb}, LookupQuery{&NewDb};
  // User tables and views of OldDb, in the engine's order.
  std::vector<std::string> OldTableNames;

  TUpdateContext(const std::string& installFolder, const std::string& stagingFolder) {
    ConfigureUpdateConnections(installFolder, stagingFolder);
  }

 private:
  void ConfigureUpdateConnections(const std::string& installFolder, const std::string& stagingFolder) {
    OldDb.LoginPrompt = false;
    OldDb.Mode = TConnectMode::cmShareExclusive;
    OldDb.ConnectionString = AppDbConnectionString(installFolder);
    NewDb.LoginPrompt = false;
    NewDb.ConnectionString = AppDbConnectionString(stagingFolder);
  }
};
