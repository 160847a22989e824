/*
 * Reads the version recorded in a database file and uses it in two ways: to tell whether the
 * installed database already has the product's version, and to find a free name that keeps ZEB.BKP
 * under its own version. A failure to read the file gives an empty version, which the name builder
 * replaces with a fixed fallback part.
 */
#include "install/previous_backup.h"

#include <cctype>
#include <exception>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "dbupdate/version_check.h"
#include "platform/files.h"

namespace {

// The version comes from a file anyone may have edited: it must not make
// the name reach into another folder.
std::string AsFileNamePart(const std::string& version) {
  std::string part;
  for (const char c : version) {
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_';
    part += plain ? c : '_';
  }
  // An all-dot part such as ".." would name a parent folder, so it gets the fallback too; "3/../x"
  // stays as "3_.._x".
  if (part.empty() || part.find_first_not_of('.') == std::string::npos) return "desconhecida";
  return part;
}

}  // namespace

std::string DatabaseFileVersion(const std::string& file) {
  try {
    TADOConnection connection;
    connection.LoginPrompt = false;
    connection.ConnectionString = AppDbFileConnectionString(file);
    connection.Open();
    TADOQuery query(&connection);
    query.SQL.Add("SELECT DE_VERSAO_BANCO FROM TA_SISTEMA");
    query.Open();
    return query.Eof() ? std::string() : query.FieldByName("DE_VERSAO_BANCO").AsString();
  } catch (const std::exception&) {
    return std::string();
  }
}

bool IsRepeatedUpdate(const std::string& installFolder, const std::string& productVersion) {
  try {
    // An exception from VersionCode counts as not repeated.
    return VersionCode(DatabaseFileVersion(installFolder + "/ZEB.mdb")) == VersionCode(productVersion);
  } catch (const std::exception&) {
    return false;
  }
}

std::string NameForOlderBackup(const std::string& installFolder) {
  const std::string backup = installFolder + "/ZEB.BKP";
  if (!platform::FileExists(backup)) return std::string();
  const std::string stem = "ZEB-" + AsFileNamePart(DatabaseFileVersion(backup));
  std::string name = stem + ".BKP";
  // Numbering starts at 2, so the first clash gives "ZEB-3.0.0-2.BKP"; the loop takes the first
  // name not yet present.
  for (int n = 2; platform::FileExists(installFolder + "/" + name); ++n) {
    name = stem + "-" + std::to_string(n) + ".BKP";
  }
  return name;
}
