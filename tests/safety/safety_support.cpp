/*
 * Helpers the safety tests share: building an installed database from the schema and demo SQL in
 * the source tree, reading and inspecting files, and running the installer as a separate process.
 * WriteInstalledDatabase reads its SQL through ContentOf, so source files come in as raw bytes.
 * RunInstaller and UnattendedArguments are used together for unattended runs. PrintedDialog
 * rebuilds the one-line form those runs print, so a test can search standard error for it.
 */
#include "safety/safety_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "dbupdate/db_create.h"
#include "install_fixture.h"

namespace {

// Reads a file below the source folder fixed at build time. A missing file gives an empty string
// through ContentOf, so that part of the script is simply absent.
std::string SourceText(const std::string& relative) {
  return ContentOf(std::string(ZEB_SOURCE_DIR) + "/" + relative);
}

}  // namespace

void WriteInstalledDatabase(const std::string& file, const std::string& extraSql,
                            const std::string& password) {
  // Removes any earlier file so CreateDatabaseFile starts from nothing. A failed unlink, as for a
  // file that is not there, is ignored.
  unlink(file.c_str());
  // The whole script runs as one transaction: schema, then the older installation's rows, then
  // extraSql. The ";" before COMMIT ends extraSql's last statement, and with an empty extraSql it
  // only adds an empty statement.
  CreateDatabaseFile(file, password,
                     {"BEGIN;" + SourceText("db/schema.sql") + SourceText("tools/demo/old-installation.sql") +
                      extraSql + ";COMMIT;"});
}

std::string ContentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // Streaming the buffer copies the whole file byte for byte. When the file could not be opened
  // nothing is copied, and the result is an empty string.
  content << in.rdbuf();
  return content.str();
}

bool IsSymbolicLink(const std::string& path) {
  struct stat info {};
  // lstat looks at the link itself. A link to a regular file therefore counts here and fails
  // IsRegularFile below.
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void MakeLink(const std::string& target, const std::string& link) {
  // Throws so that the setup of a test stops at once instead of going on without the link.
  if (symlink(target.c_str(), link.c_str()) != 0) throw std::runtime_error("cannot link " + link);
}

TProgramRun RunInstaller(const QStringList& arguments, const std::string& media,
                         const std::string& tempFolder, const std::string& systemFolder) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("TMPDIR", QString::fromStdString(tempFolder));
  environment.insert("ZEB_SYSTEM_DIR", QString::fromStdString(systemFolder));
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(QString::fromStdString(media));
  process.start(QString::fromStdString(BuildPath("src/shell/InstalaZEB")), arguments);
  // A run longer than 60 seconds, or one ended by a signal, gives the default TProgramRun:
  // exitCode -1 and an empty err. Only a normal exit reports its code and standard error.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
  return {process.exitCode(), process.readAllStandardError().toStdString()};
}

QStringList UnattendedArguments(int installType, const std::string& folder) {
  // Type 0 maps to --type=new, and any other value to --type=update.
  return {QStringLiteral("--unattended"),
          installType == 0 ? QStringLiteral("--type=new") : QStringLiteral("--type=update"),
          QString::fromStdString("--folder=" + folder)};
}

std::string PrintedDialog(const std::string& kind, std::string text) {
  for (char& c : text) {
    // Each carriage return or line feed becomes one space, so "a\rb" prints as "a b" and "a\r\nb"
    // as "a  b".
    if (c == '\r' || c == '\n') c = ' ';
  }
  return kind + ": " + text;
}
