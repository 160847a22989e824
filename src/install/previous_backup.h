#pragma once
// A repeated update (the installed database already has the product's
// version: an earlier run ended after its swap, or the same media ran
// twice) must not replace "ZEB.BKP", which may be the only copy of the data
// as it was before the first update. That backup is kept under a name
// that carries its own version instead.
#include <string>

// The version recorded in a database file (DE_VERSAO_BANCO of TA_SISTEMA);
// empty when the file cannot be read or records none.
std::string DatabaseFileVersion(const std::string& file);

// True when the installed database records the product's version.
bool IsRepeatedUpdate(const std::string& installFolder, const std::string& productVersion);

// "ZEB-<version of ZEB.BKP>.BKP" in the folder, e.g. "ZEB-3.0.0.BKP";
// "ZEB-<version>-2.BKP" and so on when that name is taken. Empty when
// there is no "ZEB.BKP".
std::string NameForOlderBackup(const std::string& installFolder);
