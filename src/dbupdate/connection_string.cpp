/*
 * Parses "key=value;..." connection strings: SplitClauses reads each clause, quoted or bare,
 * keeping where its value lies in the text, and Assign maps the known keys, compared without case,
 * onto TConnectionParams. ParseConnectionString then requires the one accepted provider and a data
 * source. MaskConnectionString reuses the recorded offsets to hide the password in place, and
 * ConnectionStringValue quotes a value so that it reads back unchanged.
 */
#include "dbupdate/connection_string.h"

#include <vector>

#include "dbupdate/db_types.h"
#include "platform/ascii_case.h"

namespace {

// The only provider accepted, compared without letter case.
constexpr const char* kJetProvider = "Microsoft.Jet.OLEDB.4.0";

// One "key=value" clause; `valueBegin`/`valueEnd` locate the value's text
// (inside its quotes when quoted) within the whole string.
struct Clause {
  std::string key;
  std::string value;
  // For a quoted value the span covers the raw text: "a""b" spans 4 characters while value holds
  // the 3 of a"b.
  size_t valueBegin = 0;
  size_t valueEnd = 0;
};

// Only space and tab count as blanks.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t SkipBlanks(const std::string& text, size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

std::string Trimmed(const std::string& text, size_t begin, size_t end) {
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

[[noreturn]] void ThrowInvalid(const std::string& what) {
  throw EDatabaseError("Cadeia de conexão inválida: " + what);
}

// A value in double or single quotes; a doubled quote stands for one.
// Returns the position after the closing quote.
size_t ReadQuotedValue(const std::string& text, size_t pos, Clause& clause) {
  // Either quote may open a value, and only the same quote closes it: 'it''s' reads as it's; a
  // missing closing quote throws.
  const char quote = text[pos];
  clause.valueBegin = ++pos;
  while (true) {
    if (pos >= text.size()) ThrowInvalid("aspas sem fechamento no valor de '" + clause.key + "'");
    if (text[pos] == quote) {
      if (pos + 1 < text.size() && text[pos + 1] == quote) {
        clause.value += quote;
        pos += 2;
        continue;
      }
      clause.valueEnd = pos;
      return pos + 1;
    }
    clause.value += text[pos++];
  }
}

// Reads the clause starting at pos; returns the position of its ";" or the end.
size_t ReadClause(const std::string& text, size_t pos, Clause& clause) {
  const size_t equals = text.find('=', pos);
  const size_t semicolon = text.find(';', pos);
  // A clause with no "=" before the next ";" throws with its text: "abc;x=1" reports 'abc'.
  if (equals == std::string::npos || (semicolon != std::string::npos && semicolon < equals)) {
    ThrowInvalid("'" + Trimmed(text, pos, semicolon == std::string::npos ? text.size() : semicolon) + "'");
  }
  clause.key = Trimmed(text, pos, equals);
  pos = SkipBlanks(text, equals + 1);
  if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
    pos = SkipBlanks(text, ReadQuotedValue(text, pos, clause));
    // After the closing quote only blanks may precede the ";" or the end.
    if (pos < text.size() && text[pos] != ';') ThrowInvalid("texto após o valor de '" + clause.key + "'");
    return pos;
  }
  // A bare value runs to the next ";", so it cannot hold one, though it may hold "=": "a=b=c"
  // gives key a and value b=c.
  const size_t end = text.find(';', pos);
  const size_t stop = end == std::string::npos ? text.size() : end;
  clause.value = Trimmed(text, pos, stop);
  // Blanks were already skipped, so the span starts at the value's first character and matches its
  // trimmed length.
  clause.valueBegin = pos;
  clause.valueEnd = pos + clause.value.size();
  return stop;
}

std::vector<Clause> SplitClauses(const std::string& text) {
  std::vector<Clause> clauses;
  size_t pos = 0;
  // Empty clauses and stray semicolons are skipped: ";;A=1;" gives one clause.
  while (pos < text.size()) {
    pos = SkipBlanks(text, pos);
    if (pos >= text.size()) break;
    if (text[pos] == ';') {
      ++pos;
      continue;
    }
    Clause clause;
    pos = ReadClause(text, pos, clause);
    clauses.push_back(std::move(clause));
  }
  return clauses;
}

bool ReadFlag(const Clause& clause) {
  // Only "true" or "false" in any letter case; "yes" throws.
  const std::string value = platform::AsciiLower(clause.value);
  if (value == "true") return true;
  if (value == "false") return false;
  ThrowInvalid("valor '" + clause.value + "' de '" + clause.key + "'");
}

bool IsPasswordKey(const std::string& lowerKey) { return lowerKey == "jet oledb:database password"; }

void Assign(TConnectionParams& params, const Clause& clause) {
  const std::string key = platform::AsciiLower(clause.key);
  // A repeated key overwrites the earlier value; an unknown key throws.
  if (key == "provider") params.provider = clause.value;
  else if (key == "user id") params.userId = clause.value;
  else if (key == "data source") params.dataSource = clause.value;
  else if (IsPasswordKey(key)) params.password = clause.value;
  else if (key == "persist security info") params.persistSecurityInfo = ReadFlag(clause);
  else throw EDatabaseError("Palavra-chave desconhecida na cadeia de conexão: '" + clause.key + "'");
}

}  // namespace

TConnectionParams ParseConnectionString(const std::string& text) {
  TConnectionParams params;
  for (const Clause& clause : SplitClauses(text)) Assign(params, clause);
  // An absent Provider leaves the field empty and throws with ''.
  if (!platform::SameTextIgnoringAsciiCase(params.provider, kJetProvider)) {
    throw EDatabaseError("Provedor desconhecido na cadeia de conexão: '" + params.provider + "'");
  }
  if (params.dataSource.empty()) {
    throw EDatabaseError("A cadeia de conexão não indica o arquivo do banco de dados (Data Source).");
  }
  return params;
}

std::string MaskConnectionString(const std::string& text) {
  std::string masked = text;
  std::vector<Clause> clauses;
  try {
    clauses = SplitClauses(text);
  } catch (const EDatabaseError&) {
    // When the text cannot be split, the password's place is unknown, so all of it is hidden.
    return "***";  // unreadable: the password cannot be told apart
  }
  // Replacing from the last clause back keeps earlier offsets valid while "***" changes lengths;
  // every password clause is masked.
  for (auto it = clauses.rbegin(); it != clauses.rend(); ++it) {
    if (IsPasswordKey(platform::AsciiLower(it->key)))
      masked.replace(it->valueBegin, it->valueEnd - it->valueBegin, "***");
  }
  return masked;
}

std::string ConnectionStringValue(const std::string& value) {
  // Left bare only when parsing would read it back unchanged: no ";" or "=", no blank at either
  // end, no leading quote.
  const bool readsBack = value.find_first_of(";=") == std::string::npos &&
                         (value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back()) &&
                                            value.front() != '"' && value.front() != '\''));
  if (readsBack) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    // Each double quote is doubled, so my "x".mdb becomes "my ""x"".mdb".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}
