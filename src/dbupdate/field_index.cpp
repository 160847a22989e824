#include "dbupdate/field_index.h"

namespace {
char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
}  // namespace

size_t FieldIndex::CaseFoldHash::operator()(std::string_view text) const {
  size_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(Fold(c))) * 1099511628211ull;
  return hash;
}

bool FieldIndex::CaseFoldEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

void FieldIndex::Add(const std::string& name, int position) { positions_.emplace(name, position); }

int FieldIndex::Find(std::string_view name) const {
  const auto found = positions_.find(name);
  return found == positions_.end() ? -1 : found->second;
}
