#include "dbupdate/locate_index.h"

#include <sqlite3.h>

#include <cstring>

#include "dbupdate/engine_error.h"
#include "dbupdate/engine_values.h"
#include "dbupdate/field_conversion.h"
#include "platform/ascii_case.h"
#include "platform/keep_alive.h"

namespace {

template <class T>
void AppendBytes(std::string& key, const T& value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  key.append(bytes, sizeof(T));
}

void AppendFolded(std::string& key, const std::string& text) {
  const size_t start = key.size();
  key += text;
  for (size_t i = start; i < key.size(); ++i) {
    key[i] = platform::AsciiLower(key[i]);
  }
}

}  // namespace

// Cheap when there is nothing to drop: Post calls it for every row.
void LocateIndex::Clear() {
  if (!built_ && rows_.empty()) return;
  built_ = false;
  columns_.clear();
  ignoreCase_.clear();
  std::unordered_map<std::string, RowRef>().swap(rows_);  // gives the buckets back too
}

// Each value is tagged with its type, so that equal bytes of different
// types never match; a text carries its length, so keys cannot run together.
void LocateIndex::AppendKey(std::string& key, const TVariant& typed, bool ignoreCase) {
  key += static_cast<char>('0' + typed.index());
  if (const auto* i = std::get_if<std::int64_t>(&typed)) {
    AppendBytes(key, *i);
  } else if (const auto* d = std::get_if<double>(&typed)) {
    AppendBytes(key, *d == 0.0 ? 0.0 : *d);
  } else if (const auto* s = std::get_if<std::string>(&typed)) {
    AppendBytes(key, s->size());
    if (ignoreCase) AppendFolded(key, *s);
    else key += *s;
  } else if (const auto* t = std::get_if<TDateTime>(&typed)) {
    AppendBytes(key, t->seconds);
  } else if (const auto* b = std::get_if<bool>(&typed)) {
    key += *b ? '1' : '0';
  }
}

void LocateIndex::Build(sqlite3_stmt* stmt, const std::vector<int>& columns,
                        const std::vector<TFieldType>& types, const std::vector<char>& ignoreCase,
                        int rowidColumn) {
  Clear();
  ignoreCase_ = ignoreCase;
  std::string key;
  std::int64_t position = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    key.clear();
    try {
      for (size_t i = 0; i < columns.size(); ++i) {
        AppendKey(key, ConvertToFieldType(ReadColumn(stmt, columns[i]), types[i]), ignoreCase_[i] != 0);
      }
      const std::int64_t rowid = rowidColumn >= 0 ? sqlite3_column_int64(stmt, rowidColumn) : 0;
      rows_.try_emplace(key, RowRef{position, rowid});
    } catch (const EConvertError&) {
      // stored value of another type: no typed search value equals it
    }
    ++position;
    if (position % 4096 == 0) platform::KeepAlive();
  }
  CheckEngine(sqlite3_db_handle(stmt), rc);
  columns_ = columns;
  built_ = true;
}

std::optional<LocateIndex::RowRef> LocateIndex::Find(const std::vector<TVariant>& typedValues) const {
  soughtKey_.clear();
  for (size_t i = 0; i < typedValues.size(); ++i) AppendKey(soughtKey_, typedValues[i], ignoreCase_[i] != 0);
  const auto found = rows_.find(soughtKey_);
  if (found == rows_.end()) return std::nullopt;
  return found->second;
}
