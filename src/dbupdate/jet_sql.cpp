/*
 * Rewrites Jet SQL text for the engine in one left-to-right pass and, for a plain single-table
 * query, finds where its "*" and table name are. JetTranslator copies each token to its output,
 * turning #date# literals into the quoted stored form. When parameterizing, it replaces string,
 * number and date literals that follow a comparison operator after a top-level FROM with "?" and
 * collects their values in the same order. Quoted names, strings and comments are taken whole, so
 * characters inside them never count as operators, parentheses or FROM. FindSingleTableSelect
 * instead reads words from the start and accepts only the SELECT * FROM shape.
 */
#include "dbupdate/jet_sql.h"

#include <charconv>
#include <string_view>

#include "dbupdate/date_time.h"
#include "platform/ascii_case.h"

namespace {

using platform::SameTextIgnoringAsciiCase;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c) || c == '$'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsOperatorChar(char c) { return c == '=' || c == '<' || c == '>' || c == '!'; }

// Position just past a run closed by `close`, where a doubled `close`
// stands for one; `value` gets the text inside.
size_t ScanQuoted(const std::string& sql, size_t pos, char close, std::string* value) {
  // pos is the opening character. Inside [ ] a doubled ] is not an escape, so [a]] ends at the
  // first ]. With quotes, 'it''s' gives the value it's.
  for (size_t i = pos + 1; i < sql.size(); ++i) {
    if (sql[i] != close) {
      if (value != nullptr) *value += sql[i];
    } else if (i + 1 < sql.size() && sql[i + 1] == close && close != ']') {
      if (value != nullptr) *value += close;
      ++i;
    } else {
      return i + 1;
    }
  }
  return sql.size();  // unterminated: the engine reports it
}

size_t ScanComment(const std::string& sql, size_t pos) {
  if (sql[pos] == '-') {
    const size_t end = sql.find('\n', pos);
    return end == std::string::npos ? sql.size() : end;
  }
  const size_t end = sql.find("*/", pos + 2);
  return end == std::string::npos ? sql.size() : end + 2;
}

size_t ScanNumber(const std::string& sql, size_t pos) {
  size_t i = pos;
  while (i < sql.size() && (IsDigit(sql[i]) || sql[i] == '.')) ++i;
  // An exponent counts only when digits follow it, with an optional sign between. In 1e5 the whole
  // is a number; in 1ex only the 1 is, and the e starts a word. Runs like 1.2.3 are taken whole
  // and then rejected by NumberValue.
  if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
    size_t j = i + 1;
    if (j < sql.size() && (sql[j] == '+' || sql[j] == '-')) ++j;
    if (j < sql.size() && IsDigit(sql[j])) {
      i = j;
      while (i < sql.size() && IsDigit(sql[i])) ++i;
    }
  }
  return i;
}

// #m/d/yyyy#, #m/d/yyyy h:nn[:ss]# or #yyyy-mm-dd[ hh:nn:ss]#.
std::optional<TDateTime> ParseJetDate(const std::string& inner) {
  // The ISO form is tried first; the month-first form is parsed below.
  if (std::optional<TDateTime> iso = StringToDateTime(inner)) return iso;
  // Up to six numbers of at most four digits each, joined by the separators in order:
  // month/day/year, then hour:minute:second.
  int parts[6] = {0, 0, 0, 0, 0, 0};
  const char separators[] = {'/', '/', ' ', ':', ':'};
  size_t pos = 0;
  int count = 0;
  while (count < 6) {
    const size_t start = pos;
    // A fifth digit is left in place, so the separator check that follows rejects it.
    while (pos < inner.size() && IsDigit(inner[pos]) && pos - start < 4)
      parts[count] = parts[count] * 10 + (inner[pos++] - '0');
    if (pos == start) return std::nullopt;
    ++count;
    if (pos == inner.size()) break;
    if (count == 6 || inner[pos] != separators[count - 1]) return std::nullopt;
    ++pos;
  }
  // Three parts make a date, five add hours and minutes, and six add seconds. One, two or four
  // parts are incomplete.
  if (pos != inner.size() || count == 1 || count == 2 || count == 4) return std::nullopt;
  // An impossible date or time throws EConvertError. That becomes nullopt here, so DateLiteral
  // reports it as a syntax error.
  try {
    return EncodeDateTime(parts[2], parts[0], parts[1], parts[3], parts[4], parts[5]);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

std::optional<TVariant> NumberValue(const std::string& token) {
  const char* end = token.data() + token.size();
  // Without ".", "e" or "E" the token is a whole number. One too large for 64 bits fails
  // from_chars and stays as text. So does any token that the parser does not consume entirely.
  if (token.find_first_of(".eE") == std::string::npos) {
    std::int64_t value = 0;
    const auto parsed = std::from_chars(token.data(), end, value);
    if (parsed.ec == std::errc() && parsed.ptr == end) return TVariant(value);
    return std::nullopt;
  }
  double value = 0;
  const auto parsed = std::from_chars(token.data(), end, value);
  if (parsed.ec == std::errc() && parsed.ptr == end) return TVariant(value);
  return std::nullopt;
}

class JetTranslator {
 public:
  JetTranslator(const std::string& sql, bool parameterize) : sql_(sql), parameterize_(parameterize) {}

  // This moves the output out, so the text is returned once. sql_ refers to the caller's string,
  // which must outlive the translator.
  ParameterizedSql Run() {
    while (pos_ < sql_.size()) Step();
    return {std::move(out_), std::move(parameters_)};
  }

 private:
  void Step() {
    const char c = sql_[pos_];
    const char next = pos_ + 1 < sql_.size() ? sql_[pos_ + 1] : '\0';
    if (c == '\'') return StringLiteral();
    if (c == '"' || c == '`') return Copy(ScanQuoted(sql_, pos_, c, nullptr), false);
    if (c == '[') return Copy(ScanQuoted(sql_, pos_, ']', nullptr), false);
    if ((c == '-' && next == '-') || (c == '/' && next == '*'))
      return Copy(ScanComment(sql_, pos_), afterComparison_);
    if (c == '#') return DateLiteral();
    if (IsDigit(c) || (c == '.' && IsDigit(next))) return Number();
    if (IsWordStart(c)) return Word();
    // A run of = < > ! is one operator, such as <> or >=, and arms afterComparison_ for the next
    // literal.
    if (IsOperatorChar(c)) {
      size_t end = pos_;
      while (end < sql_.size() && IsOperatorChar(sql_[end])) ++end;
      return Copy(end, true);
    }
    // depth_ counts parentheses outside quotes and comments, so a FROM inside a subquery does not
    // start binding.
    if (c == '(') ++depth_;
    if (c == ')') --depth_;
    // Blanks keep afterComparison_, and any other character ends it: in x = (5) the 5 is not
    // bound.
    Copy(pos_ + 1, IsBlank(c) && afterComparison_);
  }

  void Copy(size_t end, bool afterComparison) {
    out_.append(sql_, pos_, end - pos_);
    pos_ = end;
    afterComparison_ = afterComparison;
  }

  // A literal is bound only when parameterizing, after a top-level FROM, and right after a
  // comparison operator, with only blanks or comments between.
  bool BindsHere() const { return parameterize_ && afterFrom_ && afterComparison_; }

  void Bind(TVariant value, size_t end) {
    out_ += '?';
    parameters_.push_back(std::move(value));
    pos_ = end;
    afterComparison_ = false;
  }

  void StringLiteral() {
    std::string value;
    const size_t end = ScanQuoted(sql_, pos_, '\'', &value);
    // A string is bound only when it is closed. An unterminated string keeps its text for the
    // engine to report. A lone quote at the end of the text gives end - pos_ of 1.
    if (BindsHere() && end <= sql_.size() && sql_[end - 1] == '\'' && end - pos_ >= 2)
      return Bind(value, end);
    Copy(end, false);
  }

  void DateLiteral() {
    const size_t close = sql_.find('#', pos_ + 1);
    const std::string inner =
        sql_.substr(pos_ + 1, close == std::string::npos ? std::string::npos : close - pos_ - 1);
    // An unclosed "#" takes the rest of the text as inner and is reported like a malformed date.
    const std::optional<TDateTime> date = close == std::string::npos ? std::nullopt : ParseJetDate(inner);
    if (!date) throw EDatabaseError("Syntax error in date in query expression '#" + inner + "#'.");
    const std::string stored = DateTimeToStorage(*date);
    if (BindsHere()) return Bind(stored, close + 1);
    // When not bound, the date is inlined as the stored form in single quotes.
    out_ += "'" + stored + "'";
    pos_ = close + 1;
    afterComparison_ = false;
  }

  void Number() {
    // A digit right after a word character, such as "$", which cannot start a word, continues that
    // word and is never bound.
    const bool partOfWord = pos_ > 0 && IsWordChar(sql_[pos_ - 1]);
    const size_t end = ScanNumber(sql_, pos_);
    if (BindsHere() && !partOfWord) {
      if (std::optional<TVariant> value = NumberValue(sql_.substr(pos_, end - pos_)))
        return Bind(*value, end);
    }
    Copy(end, false);
  }

  void Word() {
    size_t end = pos_;
    while (end < sql_.size() && IsWordChar(sql_[end])) ++end;
    // Only a FROM outside parentheses counts. afterFrom_ then stays set for the rest of the
    // statement.
    if (depth_ == 0 && SameTextIgnoringAsciiCase(std::string_view(sql_).substr(pos_, end - pos_), "FROM"))
      afterFrom_ = true;
    Copy(end, false);
  }

  const std::string& sql_;
  const bool parameterize_;
  size_t pos_ = 0;
  int depth_ = 0;
  bool afterFrom_ = false;
  bool afterComparison_ = false;
  std::string out_;
  std::vector<TVariant> parameters_;
};

// Reads a word at pos after blanks; empty when there is none.
std::string NextWord(const std::string& sql, size_t& pos) {
  while (pos < sql.size() && IsBlank(sql[pos])) ++pos;
  const size_t start = pos;
  while (pos < sql.size() && IsWordChar(sql[pos])) ++pos;
  return sql.substr(start, pos - start);
}

// A table name as written: a word, [name] or "name".
std::string NextName(const std::string& sql, size_t& pos) {
  while (pos < sql.size() && IsBlank(sql[pos])) ++pos;
  // A bracketed or double-quoted name is returned without its delimiters, and pos ends past the
  // closing one.
  if (pos < sql.size() && (sql[pos] == '[' || sql[pos] == '"')) {
    std::string name;
    const size_t end = ScanQuoted(sql, pos, sql[pos] == '[' ? ']' : '"', &name);
    pos = end;
    return name;
  }
  return NextWord(sql, pos);
}

bool OnlyBlanksOrSemicolonLeft(const std::string& sql, size_t pos) {
  for (; pos < sql.size(); ++pos) {
    if (!IsBlank(sql[pos]) && sql[pos] != ';') return false;
  }
  return true;
}

}  // namespace

std::string TranslateJetSql(const std::string& sql) { return JetTranslator(sql, false).Run().text; }

// Any "?" in the text, even one inside a string, turns binding off, and the statement is only
// translated.
ParameterizedSql ParameterizeJetSql(const std::string& sql) {
  if (sql.find('?') != std::string::npos)
    return {TranslateJetSql(sql), {}};  // keep caller's own markers in place
  return JetTranslator(sql, true).Run();
}

// SELECT * FROM [My Table] WHERE ... gives the table My Table. SELECT * FROM T, U fails because a
// comma follows the name, and an empty name such as [] fails too.
std::optional<SingleTableSelect> FindSingleTableSelect(const std::string& sql) {
  size_t pos = 0;
  if (!SameTextIgnoringAsciiCase(NextWord(sql, pos), "SELECT")) return std::nullopt;
  while (pos < sql.size() && IsBlank(sql[pos])) ++pos;
  if (pos >= sql.size() || sql[pos] != '*') return std::nullopt;
  SingleTableSelect result;
  result.starPosition = pos++;
  if (!SameTextIgnoringAsciiCase(NextWord(sql, pos), "FROM")) return std::nullopt;
  result.table = NextName(sql, pos);
  if (result.table.empty()) return std::nullopt;
  // Trailing blanks and semicolons still count as the bare form.
  if (OnlyBlanksOrSemicolonLeft(sql, pos)) return result;
  if (pos >= sql.size() || !IsBlank(sql[pos])) return std::nullopt;
  const std::string clause = NextWord(sql, pos);
  if (SameTextIgnoringAsciiCase(clause, "WHERE") || SameTextIgnoringAsciiCase(clause, "ORDER")) return result;
  return std::nullopt;
}
