#include "dbupdate/field_index.h"

#include <cstring>

#include "platform/ascii_case.h"

void FieldIndex::Add(const std::string& name, int position) {
  if (Find(name) < 0) entries_.push_back(Entry{name, position});
}

// Callers nearly always write a name as the engine reports it, so an exact
// match is tried first; it compares whole blocks instead of folding each
// character.
int FieldIndex::Find(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (entry.name.size() == name.size() && std::memcmp(entry.name.data(), name.data(), name.size()) == 0) {
      return entry.position;
    }
  }
  for (const Entry& entry : entries_) {
    if (platform::SameTextIgnoringAsciiCase(entry.name, name)) return entry.position;
  }
  return -1;
}
