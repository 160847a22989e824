#pragma once
// Column names of a result mapped to their positions, without regard to
// letter case; built once per opened result.
#include <string>
#include <string_view>
#include <unordered_map>

class FieldIndex {
 public:
  // The first column of a name wins.
  void Add(const std::string& name, int position);
  void Clear() { positions_.clear(); }
  // -1 when absent.
  int Find(std::string_view name) const;

 private:
  struct CaseFoldHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const;
  };
  struct CaseFoldEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::unordered_map<std::string, int, CaseFoldHash, CaseFoldEqual> positions_;
};
