/*
 * Reads the version recorded in the installed database, turns it and the product version into
 * integers by deleting every dot and parsing the rest, and compares the two. ReadInstalledVersion
 * uses its own connection and closes it before returning. StrToInt skips leading blanks and one
 * sign, strips a hexadecimal prefix, and parses the digits with std::from_chars into a 64-bit
 * unsigned value. It then rejects trailing text, an empty digit run and any magnitude too large
 * for an int.
 */
#include "dbupdate/version_check.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "dbupdate/db_types.h"
#include "session/install_state.h"

namespace {

std::string WithoutDots(std::string text) {
  std::erase(text, '.');
  return text;
}

// DE_VERSAO_BANCO of the first TA_SISTEMA row; empty for a null or no row.
// The connection is opened in the default mode and closed again before the
// caller compares anything.
std::string ReadInstalledVersion(const std::string& installFolder) {
  TADOConnection connection;
  connection.LoginPrompt = false;
  connection.ConnectionString = AppDbConnectionString(installFolder);
  connection.Open();
  TADOQuery query(&connection);
  query.SQL.Add("SELECT DE_VERSAO_BANCO FROM TA_SISTEMA");
  query.Open();
  TField& field = query.FieldByName("DE_VERSAO_BANCO");
  // With no row the version is empty, and VersionCode then throws EConvertError, because StrToInt
  // finds no digits.
  std::string version = query.Eof() ? std::string() : field.AsString();
  query.Close();
  connection.Close();
  return version;
}

// Largest magnitude a positive result may have (2147483647 for a 32-bit int); a negative one may
// be one more, so "-2147483648" is accepted.
constexpr std::uint64_t kIntMagnitudeLimit = std::numeric_limits<int>::max();

// "$" or "0x"/"0X" before hexadecimal digits.
std::ptrdiff_t HexPrefixLength(const char* first, const char* last) {
  if (first != last && *first == '$') return 1;
  if (last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) return 2;
  return 0;
}

}  // namespace

int StrToInt(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first != last && *first == ' ') ++first;
  // The sign is recorded before it is skipped, so only the first character counts as a sign.
  const bool negative = first != last && *first == '-';
  if (first != last && (*first == '+' || *first == '-')) ++first;
  const std::ptrdiff_t hexPrefix = HexPrefixLength(first, last);
  const int base = hexPrefix > 0 ? 16 : 10;
  first += hexPrefix;
  // Unsigned: a second sign is not a digit.
  std::uint64_t magnitude = 0;
  // std::from_chars does not read a base prefix itself, which is why the prefix was skipped first;
  // it reports result_out_of_range past 64 bits.
  const auto [end, error] = std::from_chars(first, last, magnitude, base);
  const std::uint64_t limit = negative ? kIntMagnitudeLimit + 1 : kIntMagnitudeLimit;
  // first == last catches the empty text, a lone sign and a lone "$"; end != last catches trailing
  // text such as "315 ".
  if (first == last || error != std::errc() || end != last || magnitude > limit) {
    throw EConvertError("'" + text + "' is not a valid integer value");
  }
  // Negated as a 64-bit value so that the magnitude 2147483648 becomes -2147483648 before it is
  // narrowed to int.
  return static_cast<int>(negative ? -static_cast<std::int64_t>(magnitude)
                                   : static_cast<std::int64_t>(magnitude));
}

int VersionCode(const std::string& version) { return StrToInt(WithoutDots(version)); }

int CheckDatabaseVersion() {
  const std::string installed = ReadInstalledVersion(InstallState.InstallFolder);
  const int installedCode = VersionCode(installed);
  const int productCode = VersionCode(InstallState.ProductVersion);
  // Equal versions give 1: installed "3.1.5" (315) against product "3.2.0" (320) gives 1, and
  // against "3.1.4" (314) gives 2.
  return installedCode <= productCode ? 1 : 2;
}
