#pragma once
// Column names of a result mapped to their positions, without regard to
// letter case; built once per opened result.
#include <string>
#include <string_view>
#include <vector>

class FieldIndex {
 public:
  // The first column of a name wins.
  void Add(const std::string& name, int position);
  void Clear() { entries_.clear(); }
  // -1 when absent.
  int Find(std::string_view name) const;

 private:
  // A result has a few dozen columns at most: a scan that compares the
  // lengths first beats hashing a case-folded name on every look-up.
  struct Entry {
    std::string name;
    int position;
  };
  std::vector<Entry> entries_;
};
