#pragma once
// The current row of an open result: the statement's, stepped row by row,
// or, after a Locate or a Post, one row read by its rowid. Invariant: on a
// stored row the statement stays where it was, and the row's position is
// its place in the result (-1 for an appended row, which comes after the
// last one); `Eof` is true exactly when there is no current row.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbupdate/date_time.h"
#include "dbupdate/db_types.h"
#include "dbupdate/engine_values.h"
#include "dbupdate/statement_cache.h"

class TADOConnection;
class TableWriter;

class ResultCursor {
 public:
  // A freshly prepared statement and the values of its parameters.
  void Open(TADOConnection& connection, CachedStatement stream, std::vector<TVariant> parameters);
  // Once the columns are known: the table of a single-table result (empty
  // otherwise, then no writer), whose rowid is the hidden last column.
  void SetTable(const std::string& table, TableWriter* writer, int visibleColumns);
  void Close();

  sqlite3_stmt* Statement() const { return stream_.get(); }
  TADOConnection* Connection() const { return connection_; }
  TableWriter* Writer() const { return writer_; }
  int RowidColumn() const { return rowidColumn_; }
  void BindParameters(sqlite3_stmt* stmt) const;

  void Restart();
  void Step();
  // Puts the statement on the row at `position`, stepping on when it is
  // ahead, running the statement again when it is behind.
  void Seek(std::int64_t position);
  void MoveToStoredRow(std::int64_t rowid, std::int64_t position);
  void LeaveStoredRow() {
    onStoredRow_ = false;
    storedValues_.reset();
  }
  void MovePastEnd() { eof_ = true; }

  bool Eof() const { return eof_; }
  bool OnStoredRow() const { return onStoredRow_; }
  std::int64_t Position() const { return onStoredRow_ ? storedPosition_ : streamPosition_; }
  std::int64_t CurrentRowid() const;
  // The current row's value as stored; null past the end. Inline: read
  // for every column of every transferred row.
  TVariant StoredValue(int index) {
    if (eof_) return std::monostate{};
    if (onStoredRow_) return StoredValues()[static_cast<size_t>(index)];
    return ReadColumn(stream_.get(), index);
  }
  // A date-time stored as text on the statement's current row, read
  // without making a text value first; nullopt for every other case, which
  // takes the general way.
  std::optional<TDateTime> StreamDate(int index) const;

 private:
  const std::vector<TVariant>& StoredValues();

  TADOConnection* connection_ = nullptr;  // the one the result was opened on
  std::string tableName_;                 // of a single-table result, for messages; else empty
  TableWriter* writer_ = nullptr;         // the connection's, while open
  int rowidColumn_ = -1;
  size_t visibleColumns_ = 0;
  std::vector<TVariant> parameters_;
  CachedStatement stream_;
  std::int64_t streamPosition_ = -1;  // position of the statement's current row
  bool streamEnded_ = false;          // the statement has returned its last row
  bool eof_ = true;

  bool onStoredRow_ = false;
  std::int64_t storedRowid_ = 0;
  std::int64_t storedPosition_ = -1;
  std::optional<std::vector<TVariant>> storedValues_;  // read on first use
};
