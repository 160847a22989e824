#pragma once
// Jet connection strings, in the two forms the installer writes.
#include <string>

struct TConnectionParams {
  std::string provider;
  std::string userId;
  std::string dataSource;
  std::string password;
  bool persistSecurityInfo = false;
};

// Keys are compared without regard to case; the blanks around "=" and the
// double quotes of the password clause are allowed. An unknown provider or
// a missing data source throws EDatabaseError.
TConnectionParams ParseConnectionString(const std::string& text);

// The same string with the password replaced by "***", for logs.
std::string MaskConnectionString(const std::string& text);

// A value (a file name) as a clause carries it: as it is where it reads
// back unchanged, otherwise in double quotes with each one inside doubled,
// so that a ";" or "=" in a folder name cannot end the clause or start
// another.
std::string ConnectionStringValue(const std::string& value);
