#include "dbupdate/ado_query.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include "dbupdate/ado_connection.h"
#include "dbupdate/column_type.h"
#include "dbupdate/date_time.h"
#include "dbupdate/engine_error.h"
#include "dbupdate/engine_values.h"
#include "dbupdate/field_conversion.h"
#include "dbupdate/field_index.h"
#include "dbupdate/jet_sql.h"
#include "dbupdate/keep_alive_vfs.h"
#include "dbupdate/locate_index.h"
#include "dbupdate/statement_cache.h"
#include "dbupdate/table_writer.h"
#include "platform/keep_alive.h"

namespace {

[[noreturn]] void ThrowDataset(const std::string& message) { throw EDatabaseError(message); }

std::vector<std::string> SplitKeys(const std::string& keys) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= keys.size()) {
    size_t end = keys.find(';', start);
    if (end == std::string::npos) end = keys.size();
    size_t first = start, last = end;
    while (first < last && keys[first] == ' ') ++first;
    while (last > first && keys[last - 1] == ' ') --last;
    names.push_back(keys.substr(first, last - first));
    start = end + 1;
  }
  return names;
}

// Moving off a row being appended or edited stores it, or drops it when
// nothing was written into it.
void CheckBrowseMode(TADOQuery& query, bool editing, bool modified) {
  if (!editing) return;
  if (modified) query.Post();
  else query.Cancel();
}

}  // namespace

// ---------------------------------------------------------------------------
// TSQLStrings

void TSQLStrings::Clear() {
  owner_.Close();
  lines_.clear();
}

void TSQLStrings::Add(const std::string& line) {
  owner_.Close();
  lines_.push_back(line);
}

std::string TSQLStrings::Text() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines_[i];
  }
  return text;
}

// ---------------------------------------------------------------------------
// The open result: a statement stepped row by row. The current row is the
// statement's, or, after a Locate or a Post, one row read by its rowid.

struct TADOQuery::Impl {
  enum class State { kClosed, kBrowse, kInsert, kEdit };

  State state = State::kClosed;
  TADOConnection* connection = nullptr;  // the one the result was opened on
  std::string tableName;  // of a single-table result, for messages; else empty
  std::vector<TVariant> parameters;
  CachedStatement stream;
  std::int64_t streamPosition = -1;  // position of the statement's current row
  bool streamEnded = false;          // the statement has returned its last row
  bool eof = true;                   // the cursor is past the last row
  int rowidColumn = -1;  // hidden last column of a single-table result
  // The columns of the open result; after Close they wait in `retired`, and
  // a statement of the same columns (the same query opened again with other
  // values) takes them back instead of building them anew.
  struct Columns {
    std::vector<std::unique_ptr<TField>> fields;
    FieldIndex names;
    std::vector<std::string> declaredTypes;
  };
  std::vector<std::unique_ptr<TField>> fields;
  FieldIndex names;
  std::vector<std::string> declaredTypes;
  Columns retired;
  TableWriter* writer = nullptr;  // the connection's, while open
  LocateIndex locateIndex;
  // The key list of the last Locate, resolved to columns and types; a
  // Locate per row with the same keys resolves them once.
  std::string locateKeys;
  std::vector<int> locateColumns;
  std::vector<TFieldType> locateTypes;
  std::vector<char> locateIgnoreCase;  // per key: a NOCASE text column
  std::vector<TVariant> locateValues;

  // A row read by rowid; position -1 for an appended row.
  bool onStoredRow = false;
  std::int64_t storedRowid = 0;
  std::int64_t storedPosition = -1;
  std::optional<std::vector<TVariant>> storedValues;  // read on first use

  // The row being appended or edited.
  std::vector<TVariant> buffer;
  std::vector<char> assigned;
  std::int64_t editRowid = 0;

  bool Editing() const { return state == State::kInsert || state == State::kEdit; }
  bool Modified() const { return std::find(assigned.begin(), assigned.end(), 1) != assigned.end(); }

  // Fields, names and writer of the freshly prepared statement, then the first row.
  void Start(const std::string& table, TADOQuery& query) {
    const int columns = sqlite3_column_count(stream.get());
    if (columns == 0) ThrowDataset("The statement returns no rows");
    BindParameters(stream.get());
    tableName = table;
    rowidColumn = table.empty() ? -1 : columns - 1;
    const int visible = table.empty() ? columns : columns - 1;
    if (RetiredColumnsFit(visible)) {
      fields = std::move(retired.fields);
      names = std::move(retired.names);
      declaredTypes = std::move(retired.declaredTypes);
    } else {
      MakeColumns(query, visible);
    }
    if (!table.empty()) writer = &connection->Writer(table, ColumnNames());
    RestartStream();
    StepStream();
  }

  static const char* DeclaredType(sqlite3_stmt* stmt, int column) {
    const char* declared = sqlite3_column_decltype(stmt, column);
    return declared == nullptr ? "" : declared;
  }

  bool RetiredColumnsFit(int visible) const {
    if (retired.fields.size() != static_cast<size_t>(visible)) return false;
    for (int i = 0; i < visible; ++i) {
      const TField& field = *retired.fields[static_cast<size_t>(i)];
      if (field.FieldName() != sqlite3_column_name(stream.get(), i) ||
          retired.declaredTypes[static_cast<size_t>(i)] != DeclaredType(stream.get(), i)) {
        return false;
      }
    }
    return true;
  }

  void MakeColumns(TADOQuery& query, int visible) {
    for (int i = 0; i < visible; ++i) {
      const std::string name = sqlite3_column_name(stream.get(), i);
      declaredTypes.emplace_back(DeclaredType(stream.get(), i));
      const TFieldType type = FieldTypeFromDeclared(sqlite3_column_decltype(stream.get(), i));
      fields.push_back(std::unique_ptr<TField>(new TField(query, i, name, type)));
      names.Add(name, i);
    }
  }

  std::vector<std::string> ColumnNames() const {
    std::vector<std::string> columnNames;
    for (const auto& field : fields) columnNames.push_back(field->FieldName());
    return columnNames;
  }

  void RetireColumns() {
    retired.fields = std::move(fields);
    retired.names = std::move(names);
    retired.declaredTypes = std::move(declaredTypes);
    fields.clear();
    names.Clear();
    declaredTypes.clear();
  }

  void BindParameters(sqlite3_stmt* stmt) const {
    for (size_t i = 0; i < parameters.size(); ++i) BindValue(stmt, static_cast<int>(i + 1), parameters[i]);
  }

  void RequireOpen() const {
    if (state == State::kClosed) ThrowDataset("Cannot perform this operation on a closed dataset");
  }

  void RequireWriter() const {
    RequireOpen();
    if (!writer) {
      ThrowDataset("Cannot modify a read-only dataset: only a statement that reads one table "
                   "(SELECT * FROM <table>) can append, edit or delete rows");
    }
  }

  void StepStream() {
    const int rc = sqlite3_step(stream.get());
    if (rc == SQLITE_ROW) {
      ++streamPosition;
      eof = false;
    } else if (rc == SQLITE_DONE) {
      eof = true;
      streamEnded = true;
    } else {
      eof = true;
      streamEnded = true;
      ThrowEngineError(connection->Handle(), rc, tableName);
    }
  }

  void RestartStream() {
    sqlite3_reset(stream.get());
    streamPosition = -1;
    streamEnded = false;
    eof = false;
  }

  // Puts the statement on the row at `position`, stepping on when it is
  // ahead, running the statement again when it is behind.
  void SeekStream(std::int64_t position) {
    LeaveStoredRow();
    if (streamEnded || streamPosition > position) RestartStream();
    while (!eof && streamPosition < position) StepStream();
  }

  void MoveToStoredRow(std::int64_t rowid, std::int64_t position) {
    onStoredRow = true;
    storedRowid = rowid;
    storedPosition = position;
    storedValues.reset();
    eof = false;
  }

  void LeaveStoredRow() {
    onStoredRow = false;
    storedValues.reset();
  }

  const std::vector<TVariant>& StoredValues() {
    if (!storedValues) {
      CachedStatement row(connection->Statements(), writer->RowByIdSql());
      BindValue(row.get(), 1, storedRowid);
      storedValues.emplace(fields.size());
      const int rc = sqlite3_step(row.get());
      if (rc == SQLITE_ROW) {
        for (size_t i = 0; i < fields.size(); ++i) (*storedValues)[i] = ReadColumn(row.get(), static_cast<int>(i));
      } else {
        CheckEngine(connection->Handle(), rc, tableName);  // a row deleted meanwhile reads as nulls
      }
    }
    return *storedValues;
  }

  bool HasCurrentRow() const { return !eof; }

  std::int64_t CurrentRowid() {
    return onStoredRow ? storedRowid : sqlite3_column_int64(stream.get(), rowidColumn);
  }

  // The current row's value as stored.
  TVariant StoredValue(int index) {
    if (!HasCurrentRow()) return std::monostate{};
    if (onStoredRow) return StoredValues()[static_cast<size_t>(index)];
    return ReadColumn(stream.get(), index);
  }

  // As stored, or as written into the row being appended or edited.
  TVariant RawValue(int index) {
    if (Editing() && assigned[static_cast<size_t>(index)]) return buffer[static_cast<size_t>(index)];
    if (state == State::kInsert) return std::monostate{};
    return StoredValue(index);
  }

  // A date-time stored as text on the statement's current row, read
  // without making a text value first; nullopt for every other case, which
  // takes the general way.
  std::optional<TDateTime> StreamDate(int index) {
    if (Editing() || !HasCurrentRow() || onStoredRow) return std::nullopt;
    if (sqlite3_column_type(stream.get(), index) != SQLITE_TEXT) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stream.get(), index));
    return StringToDateTime(std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stream.get(), index))));
  }

  TVariant TypedValue(int index) {
    const TFieldType type = fields[static_cast<size_t>(index)]->DataType();
    if (type == TFieldType::ftDateTime) {
      if (const std::optional<TDateTime> date = StreamDate(index)) return *date;
    }
    return ConvertToFieldType(RawValue(index), type);
  }

  void SetValue(int index, const TVariant& value) {
    if (!Editing()) ThrowDataset("Dataset not in edit or insert mode");
    const TFieldType type = fields[static_cast<size_t>(index)]->DataType();
    TVariant& slot = buffer[static_cast<size_t>(index)];
    // A value already in the column's own form (a copied column, mostly)
    // needs no conversion.
    if (InFormOf(value, type)) slot = value;
    else slot = ConvertToFieldType(value, type);
    assigned[static_cast<size_t>(index)] = 1;
  }

  static bool InFormOf(const TVariant& value, TFieldType type) {
    switch (type) {
      case TFieldType::ftString:
        return std::holds_alternative<std::string>(value);
      case TFieldType::ftInteger:
        return std::holds_alternative<std::int64_t>(value);
      case TFieldType::ftFloat:
        return std::holds_alternative<double>(value);
      case TFieldType::ftCurrency:
        return false;  // every amount is rounded to the fixed point
      case TFieldType::ftDateTime:
        return std::holds_alternative<TDateTime>(value);
      case TFieldType::ftBoolean:
        return std::holds_alternative<bool>(value);
    }
    return false;
  }

  void StartRow(State newState) {
    state = newState;
    buffer.assign(fields.size(), std::monostate{});
    assigned.assign(fields.size(), 0);
  }

  void DropRow() {
    state = State::kBrowse;
    buffer.clear();
    assigned.clear();
  }
};

// ---------------------------------------------------------------------------
// TField

bool TField::IsNull() const {
  try {
    return IsNullValue(query_.impl_->TypedValue(index_));
  } catch (const EConvertError&) {
    return false;  // a stored value of another type is a value
  }
}

std::string TField::AsString() const {
  try {
    return VariantToString(query_.impl_->TypedValue(index_));
  } catch (const EConvertError&) {
    return VariantToString(query_.impl_->RawValue(index_));  // shown as stored
  }
}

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
void TField::Clear() { query_.impl_->SetValue(index_, std::monostate{}); }

// ---------------------------------------------------------------------------
// TADOQuery

TADOQuery::TADOQuery(TADOConnection* connection) : Connection(connection), impl_(std::make_unique<Impl>()) {}

TADOQuery::~TADOQuery() { Close(); }

void TADOQuery::Open() {
  RefuseInsideKeepAliveHook();
  Close();
  if (Connection == nullptr) ThrowDataset("Missing Connection or ConnectionString");
  Connection->Open();
  ParameterizedSql statement = ParameterizeJetSql(SQL.Text());
  const std::optional<SingleTableSelect> single = FindSingleTableSelect(statement.text);
  const std::string table = single ? Connection->StoredTableName(single->table) : std::string();
  if (!table.empty()) statement.text.insert(single->starPosition + 1, ", _rowid_");

  Impl& d = *impl_;
  d.stream = CachedStatement(Connection->Statements(), statement.text);
  d.parameters = std::move(statement.parameters);
  d.connection = Connection;
  d.state = Impl::State::kBrowse;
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
  d.DropRow();
  d.LeaveStoredRow();
  d.locateIndex.Clear();
  d.locateKeys.clear();
  d.locateColumns.clear();
  d.writer = nullptr;
  d.stream.Reset();
  d.parameters.clear();
  d.RetireColumns();
  d.eof = true;
  d.state = Impl::State::kClosed;
  d.connection->DetachQuery(this);
  d.connection = nullptr;
}

bool TADOQuery::Active() const { return impl_->state != Impl::State::kClosed; }

void TADOQuery::First() {
  RefuseInsideKeepAliveHook();
  impl_->RequireOpen();
  CheckBrowseMode(*this, impl_->Editing(), impl_->Modified());
  impl_->LeaveStoredRow();
  impl_->RestartStream();
  impl_->StepStream();
}

void TADOQuery::Next() {
  RefuseInsideKeepAliveHook();
  Impl& d = *impl_;
  d.RequireOpen();
  platform::KeepAlive();
  CheckBrowseMode(*this, d.Editing(), d.Modified());
  if (d.eof) return;
  if (!d.onStoredRow) return d.StepStream();
  const std::int64_t position = d.storedPosition;
  d.LeaveStoredRow();
  if (position < 0) {
    d.eof = true;  // an appended row comes after the last one
    return;
  }
  d.SeekStream(position + 1);
}

bool TADOQuery::Eof() const { return impl_->state == Impl::State::kClosed || (impl_->eof && !impl_->Editing()); }

int TADOQuery::FieldCount() const { return static_cast<int>(impl_->fields.size()); }

TField& TADOQuery::Fields(int index) {
  impl_->RequireOpen();
  if (index < 0 || index >= FieldCount()) ThrowDataset("Field index out of range: " + std::to_string(index));
  return *impl_->fields[static_cast<size_t>(index)];
}

TField& TADOQuery::FieldByName(std::string_view name) {
  TField* field = FindField(name);
  if (field == nullptr) ThrowDataset("Field '" + std::string(name) + "' not found");
  return *field;
}

TField* TADOQuery::FindField(std::string_view name) {
  const int index = impl_->names.Find(name);
  return index < 0 ? nullptr : impl_->fields[static_cast<size_t>(index)].get();
}

void TADOQuery::ResolveLocateKeys(const std::string& keys) {
  Impl& d = *impl_;
  if (!d.locateColumns.empty() && keys == d.locateKeys) return;
  std::vector<int> columns;
  std::vector<TFieldType> types;
  std::vector<char> ignoreCase;
  for (const std::string& name : SplitKeys(keys)) {
    TField& field = FieldByName(name);
    columns.push_back(field.index_);
    types.push_back(field.DataType());
    ignoreCase.push_back(field.DataType() == TFieldType::ftString && ComparesWithoutCase(d.stream.get(), field.index_));
  }
  d.locateColumns = std::move(columns);
  d.locateTypes = std::move(types);
  d.locateIgnoreCase = std::move(ignoreCase);
  d.locateKeys = keys;
}

bool TADOQuery::Locate(const std::string& keys, const std::vector<TVariant>& values) {
  RefuseInsideKeepAliveHook();
  Impl& d = *impl_;
  d.RequireOpen();
  CheckBrowseMode(*this, d.Editing(), d.Modified());
  ResolveLocateKeys(keys);
  const std::vector<int>& columns = d.locateColumns;
  const std::vector<TFieldType>& types = d.locateTypes;
  if (values.size() != columns.size()) {
    ThrowDataset("Locate: " + std::to_string(columns.size()) + " key fields but " + std::to_string(values.size()) +
                 " values");
  }
  if (!d.locateIndex.BuiltFor(columns)) {
    CachedStatement scan(d.connection->Statements(), sqlite3_sql(d.stream.get()));
    d.BindParameters(scan.get());
    d.locateIndex.Build(scan.get(), columns, types, d.locateIgnoreCase, d.rowidColumn);
  }
  std::vector<TVariant>& sought = d.locateValues;
  sought.resize(values.size());
  try {
    for (size_t i = 0; i < values.size(); ++i) sought[i] = ConvertToFieldType(values[i], types[i]);
  } catch (const EConvertError&) {
    return false;  // no row of the column's type can hold that value
  }
  const std::optional<LocateIndex::RowRef> found = d.locateIndex.Find(sought);
  if (!found) return false;
  if (d.rowidColumn >= 0) d.MoveToStoredRow(found->rowid, found->position);
  else d.SeekStream(found->position);
  return true;
}

void TADOQuery::Append() {
  RefuseInsideKeepAliveHook();
  impl_->RequireWriter();
  CheckBrowseMode(*this, impl_->Editing(), impl_->Modified());
  impl_->StartRow(Impl::State::kInsert);
}

void TADOQuery::Edit() {
  RefuseInsideKeepAliveHook();
  Impl& d = *impl_;
  d.RequireWriter();
  if (d.state == Impl::State::kEdit) return;
  CheckBrowseMode(*this, d.Editing(), d.Modified());
  if (!d.HasCurrentRow()) ThrowDataset("Cannot perform this operation on an empty dataset");
  d.editRowid = d.CurrentRowid();
  d.StartRow(Impl::State::kEdit);
}

void TADOQuery::Post() {
  RefuseInsideKeepAliveHook();
  Impl& d = *impl_;
  d.RequireOpen();
  platform::KeepAlive();
  if (d.state == Impl::State::kInsert) {
    const std::int64_t rowid = d.writer->Insert(d.buffer, d.assigned);
    d.DropRow();
    d.locateIndex.Clear();
    d.MoveToStoredRow(rowid, -1);
  } else if (d.state == Impl::State::kEdit) {
    d.writer->Update(d.editRowid, d.buffer, d.assigned);
    const std::int64_t position = d.onStoredRow ? d.storedPosition : d.streamPosition;
    d.DropRow();
    d.locateIndex.Clear();
    d.MoveToStoredRow(d.editRowid, position);
  } else {
    ThrowDataset("Dataset not in edit or insert mode");
  }
}

void TADOQuery::Delete() {
  RefuseInsideKeepAliveHook();
  Impl& d = *impl_;
  d.RequireOpen();
  if (d.state == Impl::State::kInsert) return Cancel();
  d.RequireWriter();
  if (d.state == Impl::State::kEdit) Cancel();
  if (!d.HasCurrentRow()) ThrowDataset("Cannot perform this operation on an empty dataset");
  const std::int64_t position = d.onStoredRow ? d.storedPosition : d.streamPosition;
  d.writer->Delete(d.CurrentRowid());
  d.locateIndex.Clear();
  d.LeaveStoredRow();
  if (position < 0) {
    d.eof = true;
    return;
  }
  // Run again: the row that followed the deleted one now has its position.
  d.RestartStream();
  d.SeekStream(position);
}

void TADOQuery::Cancel() {
  impl_->RequireOpen();
  if (impl_->Editing()) impl_->DropRow();
}
