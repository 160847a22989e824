#pragma once
// The row being appended or edited: a value per column and whether it was
// written. Invariant: values and written flags have one entry per column
// while a row is started, none otherwise; a column not written keeps its
// stored value (or null on an appended row).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "dbupdate/db_types.h"

class RowBuffer {
 public:
  // `editRowid` names the stored row being edited; 0 for an appended row.
  void Start(size_t columns, std::int64_t editRowid) {
    editRowid_ = editRowid;
    values_.assign(columns, std::monostate{});
    written_.assign(columns, 0);
  }
  void Drop() {
    values_.clear();
    written_.clear();
  }
  // Converts `value` to `type`; a value it cannot take throws EConvertError.
  void Write(int index, const TVariant& value, TFieldType type);

  bool Written(int index) const { return written_[static_cast<size_t>(index)] != 0; }
  const TVariant& Value(int index) const { return values_[static_cast<size_t>(index)]; }
  bool Modified() const { return std::find(written_.begin(), written_.end(), 1) != written_.end(); }
  const std::vector<TVariant>& Values() const { return values_; }
  const std::vector<char>& WrittenFlags() const { return written_; }
  std::int64_t EditRowid() const { return editRowid_; }

 private:
  std::int64_t editRowid_ = 0;
  std::vector<TVariant> values_;
  std::vector<char> written_;
};
