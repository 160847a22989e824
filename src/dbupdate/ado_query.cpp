/*
 * TADOQuery runs one statement through a ResultCursor and exposes its result columns as TField
 * objects, which read from and write into the query's Impl. Open translates the Jet SQL into a
 * parameterized statement, and when it is a single-table SELECT * it adds the hidden _rowid_
 * column and gets a TableWriter; any other statement gives a read-only result. Impl keeps a state
 * (closed, browse, insert, edit), and while appending or editing the field setters fill a
 * RowBuffer that Post hands to the writer before moving the cursor onto the stored row. First,
 * Next, Locate, Append and Edit first post or cancel a pending row, and every store or delete
 * makes Locate forget its rows.
 */
#include "dbupdate/ado_query.h"

#include <sqlite3.h>

#include <optional>

#include "dbupdate/ado_connection.h"
#include "dbupdate/field_conversion.h"
#include "dbupdate/jet_sql.h"
#include "dbupdate/keep_alive_vfs.h"
#include "dbupdate/locate_cache.h"
#include "dbupdate/query_columns.h"
#include "dbupdate/result_cursor.h"
#include "dbupdate/row_buffer.h"
#include "dbupdate/table_writer.h"
#include "platform/keep_alive.h"

namespace {

[[noreturn]] void ThrowDataset(const std::string& message) { throw EDatabaseError(message); }

// Moving off a row being appended or edited stores it, or drops it when
// nothing was written into it.
void CheckBrowseMode(TADOQuery& query, bool editing, bool modified) {
  // In browse mode there is no pending row, so nothing is stored or dropped.
  if (!editing) return;
  // Cancel for an untouched row means Append followed by a move leaves no empty row behind.
  if (modified) query.Post();
  else query.Cancel();
}

}  // namespace

// ---------------------------------------------------------------------------
// TSQLStrings

void TSQLStrings::Clear() {
  // Closing first means an open result never belongs to different text than SQL now holds; a
  // pending row is discarded, not posted.
  owner_.Close();
  lines_.clear();
}

void TSQLStrings::Add(const std::string& line) {
  owner_.Close();
  lines_.push_back(line);
}

// No separator after the last line: lines "SELECT *" and "FROM T" give "SELECT *\nFROM T", and no
// lines give "".
std::string TSQLStrings::Text() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines_[i];
  }
  return text;
}

// ---------------------------------------------------------------------------
// The open result: its cursor, its columns, the row being appended or
// edited, and what Locate keeps between calls.

struct TADOQuery::Impl {
  // Insert and Edit both count as editing; only Close leaves kClosed.
  enum class State { kClosed, kBrowse, kInsert, kEdit };

  State state = State::kClosed;
  ResultCursor cursor;
  QueryColumns columns;
  RowBuffer row;
  LocateCache locate;

  bool Editing() const { return state == State::kInsert || state == State::kEdit; }

  // Columns and writer of the freshly prepared statement, then the first row.
  void Start(const std::string& table, TADOQuery& query) {
    sqlite3_stmt* stmt = cursor.Statement();
    const int count = sqlite3_column_count(stmt);
    // A statement such as UPDATE has no result columns and cannot be browsed.
    if (count == 0) ThrowDataset("The statement returns no rows");
    // Parameters are bound before the columns are taken and before the first step.
    cursor.BindParameters(stmt);
    // Open added _rowid_ right after the star, so it is the last column and stays hidden: a table
    // of 5 columns gives count 6 and 5 visible fields.
    const int visible = table.empty() ? count : count - 1;
    columns.Take(stmt, visible, query);
    // The connection keeps one writer per table and column list, so reopening the same query
    // reuses its prepared statements.
    TableWriter* writer = table.empty() ? nullptr : &cursor.Connection()->Writer(table, columns.Names());
    cursor.SetTable(table, writer, visible);
    // Restart then Step leaves the cursor on the first row, or at its end when the result is
    // empty.
    cursor.Restart();
    cursor.Step();
  }

  void RequireOpen() const {
    if (state == State::kClosed) ThrowDataset("Cannot perform this operation on a closed dataset");
  }

  void RequireWriter() const {
    RequireOpen();
    // The writer is null whenever Open found no single stored table.
    if (!cursor.Writer()) {
      ThrowDataset(
          "Cannot modify a read-only dataset: only a statement that reads one table "
          "(SELECT * FROM <table>) can append, edit or delete rows");
    }
  }

  // As stored, or as written into the row being appended or edited.
  TVariant RawValue(int index) {
    // A written value wins; a row being appended reads null for unwritten fields instead of the
    // row the cursor stands on.
    if (Editing() && row.Written(index)) return row.Value(index);
    if (state == State::kInsert) return std::monostate{};
    return cursor.StoredValue(index);
  }

  TVariant TypedValue(int index) {
    const TFieldType type = columns.Current()[static_cast<size_t>(index)]->DataType();
    // In browse mode a date the cursor can give directly is used as is; otherwise the raw value is
    // converted, which may throw EConvertError.
    if (type == TFieldType::ftDateTime && !Editing()) {
      if (const std::optional<TDateTime> date = cursor.StreamDate(index)) return *date;
    }
    return ConvertToFieldType(RawValue(index), type);
  }

  void SetValue(int index, const TVariant& value) {
    // Every TField setter passes through here, so all of them throw in browse mode.
    if (!Editing()) ThrowDataset("Dataset not in edit or insert mode");
    row.Write(index, value, columns.Current()[static_cast<size_t>(index)]->DataType());
  }

  void StartRow(State newState, std::int64_t editRowid) {
    state = newState;
    // The buffer gets one slot per visible field; Append passes rowid 0 because the row does not
    // exist yet.
    row.Start(columns.Current().size(), editRowid);
  }

  void DropRow() {
    state = State::kBrowse;
    row.Drop();
  }
};

// ---------------------------------------------------------------------------
// TField

bool TField::IsNull() const {
  try {
    // A stored value that cannot be converted to the column's type counts as not null.
    return IsNullValue(query_.impl_->TypedValue(index_));
  } catch (const EConvertError&) {
    return false;  // a stored value of another type is a value
  }
}

std::string TField::AsString() const {
  try {
    // Falls back to the unconverted value so that text never throws on a mistyped stored value.
    return VariantToString(query_.impl_->TypedValue(index_));
  } catch (const EConvertError&) {
    return VariantToString(query_.impl_->RawValue(index_));  // shown as stored
  }
}

// These getters let EConvertError reach the caller.
std::int64_t TField::AsInteger() const { return VariantToInteger(query_.impl_->TypedValue(index_)); }
double TField::AsFloat() const { return VariantToFloat(query_.impl_->TypedValue(index_)); }
bool TField::AsBoolean() const { return VariantToBoolean(query_.impl_->TypedValue(index_)); }
TDateTime TField::AsDateTime() const { return VariantToDateTime(query_.impl_->TypedValue(index_)); }
TVariant TField::AsVariant() const { return query_.impl_->TypedValue(index_); }

void TField::SetAsString(const std::string& value) { query_.impl_->SetValue(index_, value); }
void TField::SetAsInteger(std::int64_t value) { query_.impl_->SetValue(index_, value); }
void TField::SetAsFloat(double value) { query_.impl_->SetValue(index_, value); }
void TField::SetAsBoolean(bool value) { query_.impl_->SetValue(index_, value); }
void TField::SetAsDateTime(TDateTime value) { query_.impl_->SetValue(index_, value); }
void TField::SetAsVariant(const TVariant& value) { query_.impl_->SetValue(index_, value); }
// The field counts as written with null, which differs from a field never set.
void TField::Clear() { query_.impl_->SetValue(index_, std::monostate{}); }

// ---------------------------------------------------------------------------
// TADOQuery

TADOQuery::TADOQuery(TADOConnection* connection) : Connection(connection), impl_(std::make_unique<Impl>()) {}

TADOQuery::~TADOQuery() { Close(); }

void TADOQuery::Open() {
  RefuseInsideKeepAliveHook();
  // Reopening drops the previous result and any pending row without storing it.
  Close();
  if (Connection == nullptr) ThrowDataset("Missing Connection or ConnectionString");
  Connection->Open();
  ParameterizedSql statement = ParameterizeJetSql(SQL.Text());
  const std::optional<SingleTableSelect> single = FindSingleTableSelect(statement.text);
  // An unknown table or a view gives an empty name and so a read-only result.
  const std::string table = single ? Connection->StoredTableName(single->table) : std::string();
  // For "SELECT * FROM T" this gives "SELECT *, _rowid_ FROM T".
  if (!table.empty()) statement.text.insert(single->starPosition + 1, ", _rowid_");

  Impl& d = *impl_;
  d.cursor.Open(*Connection, CachedStatement(Connection->Statements(), statement.text),
                std::move(statement.parameters));
  // The state is set before Start so that Close in the handler below does its cleanup instead of
  // returning early.
  d.state = Impl::State::kBrowse;
  // Attached before Start; a throwing Start is undone by Close, which detaches again.
  Connection->AttachQuery(this);
  try {
    d.Start(table, *this);
  } catch (...) {
    Close();
    throw;
  }
}

void TADOQuery::Close() {
  Impl& d = *impl_;
  if (d.state == Impl::State::kClosed) return;
  // Read before cursor.Close so the detach can still reach the connection.
  TADOConnection* connection = d.cursor.Connection();
  d.DropRow();
  d.locate.Clear();
  d.cursor.Close();
  d.columns.Retire();
  d.state = Impl::State::kClosed;
  connection->DetachQuery(this);
}

bool TADOQuery::Active() const { return impl_->state != Impl::State::kClosed; }

void TADOQuery::First() {
  RefuseInsideKeepAliveHook();
  impl_->RequireOpen();
  // A pending row is stored or dropped before the cursor moves.
  CheckBrowseMode(*this, impl_->Editing(), impl_->row.Modified());
  impl_->cursor.LeaveStoredRow();
  impl_->cursor.Restart();
  impl_->cursor.Step();
}

void TADOQuery::Next() {
  RefuseInsideKeepAliveHook();
  Impl& d = *impl_;
  d.RequireOpen();
  // Called on each row, so long loops over Next keep calling it.
  platform::KeepAlive();
  CheckBrowseMode(*this, d.Editing(), d.row.Modified());
  ResultCursor& cursor = d.cursor;
  if (cursor.Eof()) return;
  // On a row reached by stepping, Next just steps again.
  if (!cursor.OnStoredRow()) return cursor.Step();
  const std::int64_t position = cursor.Position();
  cursor.LeaveStoredRow();
  // After Post or Locate the cursor stands on a row fetched by rowid; an edited row at position 3
  // resumes at 4, while an appended row has position -1 and goes past the end.
  if (position < 0) return cursor.MovePastEnd();  // an appended row comes after the last one
  cursor.Seek(position + 1);
}

bool TADOQuery::Eof() const {
  // A closed query reads as Eof; while a row is being appended or edited it does not, even past
  // the last row.
  return impl_->state == Impl::State::kClosed || (impl_->cursor.Eof() && !impl_->Editing());
}

int TADOQuery::FieldCount() const { return static_cast<int>(impl_->columns.Current().size()); }

TField& TADOQuery::Fields(int index) {
  impl_->RequireOpen();
  // Valid indexes run from 0 to FieldCount() - 1.
  if (index < 0 || index >= FieldCount()) ThrowDataset("Field index out of range: " + std::to_string(index));
  return *impl_->columns.Current()[static_cast<size_t>(index)];
}

TField& TADOQuery::FieldByName(std::string_view name) {
  return *impl_->columns.Current()[static_cast<size_t>(impl_->columns.Require(name))];
}

TField* TADOQuery::FindField(std::string_view name) {
  const int index = impl_->columns.Find(name);
  // Null rather than a throw when no field has the name.
  return index < 0 ? nullptr : impl_->columns.Current()[static_cast<size_t>(index)].get();
}

bool TADOQuery::Locate(const std::string& keys, const std::vector<TVariant>& values) {
  RefuseInsideKeepAliveHook();
  Impl& d = *impl_;
  d.RequireOpen();
  CheckBrowseMode(*this, d.Editing(), d.row.Modified());
  d.locate.UseKeys(keys, d.columns, d.cursor.Statement());
  // Keys "A;B" with one value throw "Locate: 2 key fields but 1 values".
  if (values.size() != d.locate.KeyCount()) {
    ThrowDataset("Locate: " + std::to_string(d.locate.KeyCount()) + " key fields but " +
                 std::to_string(values.size()) + " values");
  }
  if (!d.locate.IndexBuilt()) {
    // The index is filled by a second run of the same SQL with the same parameters, so the main
    // cursor keeps its place.
    CachedStatement scan(d.cursor.Connection()->Statements(), sqlite3_sql(d.cursor.Statement()));
    d.cursor.BindParameters(scan.get());
    d.locate.BuildIndex(scan.get(), d.cursor.RowidColumn());
  }
  const std::optional<LocateIndex::RowRef> found = d.locate.Find(values);
  if (!found) return false;
  // A writable result returns to the match by its rowid; a read-only one seeks by position.
  if (d.cursor.RowidColumn() >= 0) d.cursor.MoveToStoredRow(found->rowid, found->position);
  else d.cursor.Seek(found->position);
  return true;
}

void TADOQuery::Append() {
  RefuseInsideKeepAliveHook();
  impl_->RequireWriter();
  CheckBrowseMode(*this, impl_->Editing(), impl_->row.Modified());
  impl_->StartRow(Impl::State::kInsert, 0);
}

void TADOQuery::Edit() {
  RefuseInsideKeepAliveHook();
  Impl& d = *impl_;
  d.RequireWriter();
  // A second Edit keeps the values already written.
  if (d.state == Impl::State::kEdit) return;
  CheckBrowseMode(*this, d.Editing(), d.row.Modified());
  if (d.cursor.Eof()) ThrowDataset("Cannot perform this operation on an empty dataset");
  // The row's rowid is taken now, so Post updates this row wherever the cursor goes in between.
  d.StartRow(Impl::State::kEdit, d.cursor.CurrentRowid());
}

void TADOQuery::Post() {
  RefuseInsideKeepAliveHook();
  Impl& d = *impl_;
  d.RequireOpen();
  platform::KeepAlive();
  if (d.state == Impl::State::kInsert) {
    // The writer returns the new row's rowid, and the cursor moves onto that row with position -1,
    // which Next treats as past the end.
    const std::int64_t rowid = d.cursor.Writer()->Insert(d.row.Values(), d.row.WrittenFlags());
    d.DropRow();
    d.locate.ForgetRows();
    d.cursor.MoveToStoredRow(rowid, -1);
  } else if (d.state == Impl::State::kEdit) {
    const std::int64_t rowid = d.row.EditRowid();
    d.cursor.Writer()->Update(rowid, d.row.Values(), d.row.WrittenFlags());
    // The position is kept so that Next continues after the edited row.
    const std::int64_t position = d.cursor.Position();
    d.DropRow();
    d.locate.ForgetRows();
    d.cursor.MoveToStoredRow(rowid, position);
  } else {
    ThrowDataset("Dataset not in edit or insert mode");
  }
}

void TADOQuery::Delete() {
  RefuseInsideKeepAliveHook();
  Impl& d = *impl_;
  d.RequireOpen();
  // Deleting a row being appended only discards it.
  if (d.state == Impl::State::kInsert) return Cancel();
  d.RequireWriter();
  // Pending edits are dropped, then the stored row itself is deleted.
  if (d.state == Impl::State::kEdit) Cancel();
  if (d.cursor.Eof()) ThrowDataset("Cannot perform this operation on an empty dataset");
  // Taken before the delete, because the position is needed to find the following row.
  const std::int64_t position = d.cursor.Position();
  d.cursor.Writer()->Delete(d.cursor.CurrentRowid());
  d.locate.ForgetRows();
  d.cursor.LeaveStoredRow();
  // A row appended in this result has nothing after it.
  if (position < 0) return d.cursor.MovePastEnd();
  // Run again: the row that followed the deleted one now has its position.
  d.cursor.Restart();
  d.cursor.Seek(position);
}

void TADOQuery::Cancel() {
  impl_->RequireOpen();
  // In browse mode Cancel does nothing, but a closed query still throws.
  if (impl_->Editing()) impl_->DropRow();
}
