#pragma once
// How the installed database's version compares with the product's.
#include <string>

// The text read as an integer, as the old run-time read it: leading
// blanks, an optional "+" or "-", then decimal digits, or hexadecimal ones
// after "$" or "0x" ("$13B" and "0x13B" give 315); nothing after them.
// Throws EConvertError "'<text>' is not a valid integer value" for
// anything else, the empty text and a value beyond 32 bits included.
int StrToInt(const std::string& text);

// The version with every "." deleted, read by StrToInt: "3.1.5" gives 315.
int VersionCode(const std::string& version);

// 1 when the database in InstallState.InstallFolder records a version lower
// than or equal to InstallState.ProductVersion, 2 when it records a higher
// one. Engine and conversion errors reach the caller.
int CheckDatabaseVersion();
