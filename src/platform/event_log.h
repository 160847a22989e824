#pragma once
// An optional log of what the installer does, one time-stamped line per
// event. Nothing is written while no log is open; a log that cannot be
// written is reported once on standard error and never stops the work.
#include <string>

namespace platform {

// Opens (appends to) the log. False, with one warning on standard error,
// when the file cannot be opened.
bool OpenEventLog(const std::string& path);
void CloseEventLog();

// Writes "YYYY-MM-DD HH:MM:SS.mmm <text>"; line breaks in text become blanks.
void LogEvent(const std::string& text);

// The text with its line breaks made blanks: one line of a log or of
// standard error.
std::string OneLine(std::string text);

}  // namespace platform
