/*
 * Keeps the current row of an open result, either by stepping the statement or as one row fetched
 * by rowid. Open and then SetTable configure the cursor, Seek and Step move it, and Close clears
 * it. A stored row leaves the statement where it was, and its values are read only on first use.
 */
#include "dbupdate/result_cursor.h"

#include <sqlite3.h>

#include "dbupdate/ado_connection.h"
#include "dbupdate/engine_error.h"
#include "dbupdate/engine_values.h"
#include "dbupdate/table_writer.h"

void ResultCursor::Open(TADOConnection& connection, CachedStatement stream,
                        std::vector<TVariant> parameters) {
  connection_ = &connection;
  stream_ = std::move(stream);
  parameters_ = std::move(parameters);
}

void ResultCursor::SetTable(const std::string& table, TableWriter* writer, int visibleColumns) {
  tableName_ = table;
  writer_ = writer;
  // The rowid sits just past the visible columns: with 3 visible columns it is column 3, and it is
  // -1 with no table.
  rowidColumn_ = table.empty() ? -1 : visibleColumns;
  visibleColumns_ = static_cast<size_t>(visibleColumns);
}

void ResultCursor::Close() {
  // Leaving the stored row drops its cached values, and setting eof_ makes StoredValue return null
  // after closing.
  LeaveStoredRow();
  writer_ = nullptr;
  stream_.Reset();
  parameters_.clear();
  eof_ = true;
  connection_ = nullptr;
}

void ResultCursor::BindParameters(sqlite3_stmt* stmt) const {
  // SQLite numbers parameters from 1, so parameters_[0] binds as parameter 1.
  for (size_t i = 0; i < parameters_.size(); ++i) BindValue(stmt, static_cast<int>(i + 1), parameters_[i]);
}

void ResultCursor::Restart() {
  sqlite3_reset(stream_.get());
  // -1 means before the first row, and the first Step makes it 0.
  streamPosition_ = -1;
  streamEnded_ = false;
  eof_ = false;
}

void ResultCursor::Step() {
  const int rc = sqlite3_step(stream_.get());
  if (rc == SQLITE_ROW) {
    ++streamPosition_;
    eof_ = false;
  } else if (rc == SQLITE_DONE) {
    eof_ = true;
    streamEnded_ = true;
  } else {
    eof_ = true;
    streamEnded_ = true;
    // The stream is marked ended first, so the next Seek restarts the statement rather than
    // stepping a failed one.
    ThrowEngineError(connection_->Handle(), rc, tableName_);
  }
}

void ResultCursor::Seek(std::int64_t position) {
  LeaveStoredRow();
  // From position 5, Seek(2) restarts and steps three times (-1 to 2), while Seek(7) steps twice;
  // a shorter result stops at eof.
  if (streamEnded_ || streamPosition_ > position) Restart();
  while (!eof_ && streamPosition_ < position) Step();
}

void ResultCursor::MoveToStoredRow(std::int64_t rowid, std::int64_t position) {
  onStoredRow_ = true;
  storedRowid_ = rowid;
  storedPosition_ = position;
  storedValues_.reset();
  eof_ = false;
}

std::int64_t ResultCursor::CurrentRowid() const {
  // On the statement, the rowid comes from the hidden column that SetTable placed after the
  // visible ones.
  return onStoredRow_ ? storedRowid_ : sqlite3_column_int64(stream_.get(), rowidColumn_);
}

std::optional<TDateTime> ResultCursor::StreamDate(int index) const {
  if (eof_ || onStoredRow_) return std::nullopt;
  if (sqlite3_column_type(stream_.get(), index) != SQLITE_TEXT) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stream_.get(), index));
  return StringToDateTime(
      std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stream_.get(), index))));
}

const std::vector<TVariant>& ResultCursor::StoredValues() {
  if (!storedValues_) {
    // Reads the row again by its rowid with the writer's SQL, so this path needs a single-table
    // result that has a writer.
    CachedStatement row(connection_->Statements(), writer_->RowByIdSql());
    BindValue(row.get(), 1, storedRowid_);
    storedValues_.emplace(visibleColumns_);
    const int rc = sqlite3_step(row.get());
    if (rc == SQLITE_ROW) {
      for (size_t i = 0; i < visibleColumns_; ++i)
        (*storedValues_)[i] = ReadColumn(row.get(), static_cast<int>(i));
    } else {
      CheckEngine(connection_->Handle(), rc, tableName_);  // a row deleted meanwhile reads as nulls
    }
  }
  return *storedValues_;
}
