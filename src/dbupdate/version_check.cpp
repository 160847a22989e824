#include "dbupdate/version_check.h"

#include <algorithm>
#include <charconv>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "dbupdate/db_types.h"
#include "shell/install_state.h"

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
  std::string version = query.Eof() ? std::string() : field.AsString();
  query.Close();
  connection.Close();
  return version;
}

}  // namespace

int StrToInt(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

int VersionCode(const std::string& version) { return StrToInt(WithoutDots(version)); }

int CheckDatabaseVersion() {
  const std::string installed = ReadInstalledVersion(InstallState.InstallFolder);
  const int installedCode = VersionCode(installed);
  const int productCode = VersionCode(InstallState.ProductVersion);
  return installedCode <= productCode ? 1 : 2;
}
