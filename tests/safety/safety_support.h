#pragma once
// What the safety tests share: installed databases written through the
// access layer, the installer as its own process, and small file helpers.
#include <QStringList>
#include <string>

// An installed database of version 3.0.0 as the demo's older installation
// holds it, followed by `extraSql`. An empty password writes a plain,
// unencrypted file.
void WriteInstalledDatabase(const std::string& file, const std::string& extraSql = "",
                            const std::string& password = "k7!Qm3&Tz9");

// The bytes at a path read through links; empty when there is no file.
std::string ContentOf(const std::string& path);
bool IsSymbolicLink(const std::string& path);
bool IsRegularFile(const std::string& path);  // without following a link
void MakeLink(const std::string& target, const std::string& link);

struct TProgramRun {
  int exitCode = -1;  // -1: did not end normally
  std::string err;
};

// InstalaZEB with these arguments, started from the media folder with its
// own temporary and system folders.
TProgramRun RunInstaller(const QStringList& arguments, const std::string& media,
                         const std::string& tempFolder, const std::string& systemFolder);

// "--unattended --type=new|update --folder=FOLDER".
QStringList UnattendedArguments(int installType, const std::string& folder);

// A dialog as the unattended mode prints it: "<Kind>: <text on one line>".
std::string PrintedDialog(const std::string& kind, std::string text);
