/*
 * Holds what Locate resolved from its key list and passes index building and look-ups to
 * LocateIndex. UseKeys must come before BuildIndex and Find, since both use the columns, types and
 * case rules it resolves. Clear forgets all of these, so the next UseKeys resolves again.
 */
#include "dbupdate/locate_cache.h"

#include "dbupdate/column_type.h"
#include "dbupdate/field_conversion.h"
#include "dbupdate/query_columns.h"

namespace {

std::vector<std::string> SplitKeys(const std::string& keys) {
  std::vector<std::string> names;
  size_t start = 0;
  // The test is <= so that an empty list gives one empty name and a trailing ";" gives a final
  // empty name. For example, "A; B" gives A and B with the spaces trimmed.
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

}  // namespace

void LocateCache::UseKeys(const std::string& keys, const QueryColumns& columns, sqlite3_stmt* stmt) {
  // columns_ is empty only before the first resolve or after Clear, so the resolved keys are
  // reused only for the same key text.
  if (!columns_.empty() && keys == keys_) return;
  std::vector<int> indexes;
  std::vector<TFieldType> types;
  std::vector<char> ignoreCase;
  for (const std::string& name : SplitKeys(keys)) {
    const int index = columns.Require(name);
    const TFieldType type = columns.Current()[static_cast<size_t>(index)]->DataType();
    indexes.push_back(index);
    types.push_back(type);
    // Case is ignored only for text columns whose collation compares without case.
    ignoreCase.push_back(type == TFieldType::ftString && ComparesWithoutCase(stmt, index));
  }
  // The results are assigned only after every name has resolved, so a throwing Require leaves the
  // previous keys in place.
  columns_ = std::move(indexes);
  types_ = std::move(types);
  ignoreCase_ = std::move(ignoreCase);
  keys_ = keys;
}

void LocateCache::BuildIndex(sqlite3_stmt* scan, int rowidColumn) {
  index_.Build(scan, columns_, types_, ignoreCase_, rowidColumn);
}

std::optional<LocateIndex::RowRef> LocateCache::Find(const std::vector<TVariant>& values) {
  // values line up with the resolved keys, one per key. sought_ keeps its storage across calls.
  sought_.resize(values.size());
  try {
    for (size_t i = 0; i < values.size(); ++i) sought_[i] = ConvertToFieldType(values[i], types_[i]);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
  return index_.Find(sought_);
}

void LocateCache::Clear() {
  index_.Clear();
  keys_.clear();
  columns_.clear();
  types_.clear();
  ignoreCase_.clear();
}
