#pragma once
// TADOConnection: one open SQLCipher database file.
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
class StatementCache;
class TableWriter;
class TADOQuery;

enum class TConnectMode { cmUnknown, cmShareDenyNone, cmShareExclusive };

class TADOConnection {
 public:
  TADOConnection();
  ~TADOConnection();  // closes (commits); never throws
  TADOConnection(const TADOConnection&) = delete;
  TADOConnection& operator=(const TADOConnection&) = delete;

  std::string ConnectionString;  // set while closed
  bool LoginPrompt = true;
  TConnectMode Mode = TConnectMode::cmUnknown;

  // Opens the file named by the connection string (never creates one), keys
  // it with the password and runs a first read, so that a wrong password or
  // a foreign file fails here with a message that names the file. Takes a
  // shared flock on the file, or an exclusive one without waiting for
  // cmShareExclusive. Throws EDatabaseError.
  void Open();
  // Commits pending posts, releases the lock. Harmless when closed.
  void Close();
  bool Connected() const;
  void SetConnected(bool value);  // setting the current state does nothing

  // User tables and views, in the engine's order. Opens if needed.
  void GetTableNames(std::vector<std::string>& list, bool systemTables = false);

  // The resolved path of the open database file.
  const std::string& FileName() const;

  // Runs statements that return no rows (several, separated by ";"; Jet
  // date literals allowed), after committing pending posts. Opens if needed.
  void Execute(const std::string& sql);

  // For the layer's own classes.
  sqlite3* Handle() const;
  // Posts are grouped into transactions; the layer begins one before a
  // write and commits it every so many rows, on Close and on demand.
  void BeginWrite();
  void Commit();
  // Counts a stored row; commits every so many.
  void RowPosted();
  StatementCache& Statements();
  // The writer of a table with these columns, made once while the
  // connection is open, so that a query opened again and again (one per
  // readjustment) finds its statements prepared.
  TableWriter& Writer(const std::string& table, const std::vector<std::string>& columns);
  // The table's name as stored (letter case ignored), remembered until the
  // next Execute; empty when there is no such table (a view does not count).
  std::string StoredTableName(const std::string& name);
  // Open queries are closed with the connection.
  void AttachQuery(TADOQuery* query);
  void DetachQuery(TADOQuery* query);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
