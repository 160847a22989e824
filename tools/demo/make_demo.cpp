// zeb-make-demo MEDIA_DIR [--old-db=DIR]: writes a complete folder of
// unpacked installation media for trying the installer, and optionally an
// older installed database to try an update on.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbupdate/app_db.h"
#include "dbupdate/db_create.h"
#include "install/runtime_setup.h"
#include "product_version.h"
#include "setup_stand_in.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened throws, so a missing SQL script stops the build.
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text, fs::perms mode) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing first flushes the buffer, so the check also catches a write that fails only on flush;
  // permissions are set once the content is in place.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
  fs::permissions(path, mode);
}

// rw-r--r-- for data files; kProgramFile adds execute for everyone, rwxr-xr-x.
constexpr fs::perms kPlainFile =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kProgramFile =
    kPlainFile | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// An earlier run's file is replaced: the database creation refuses to
// overwrite.
void CreateDatabase(const fs::path& path, const std::vector<fs::path>& scripts) {
  // fs::remove returns false without throwing when there is no file yet.
  fs::remove(path);
  std::vector<std::string> texts;
  for (const fs::path& script : scripts) texts.push_back(ReadText(script));
  // All scripts are read before the file is created, so an unreadable one leaves no partial
  // database behind.
  CreateDatabaseFile(path.string(), kAppDbPassword, texts);
}

void WriteDiskMarkers(const fs::path& media) {
  // Writes the markers disk.1 to disk.4, each naming the product version and its own disk number.
  for (int disk = 1; disk <= 4; ++disk) {
    const std::string name = "disk." + std::to_string(disk);
    WriteText(media / name,
              std::string("Zebrano ") + kProductVersion + " - disco " + std::to_string(disk) + "\n",
              kPlainFile);
  }
}

void WriteProductFiles(const fs::path& media) {
  const fs::path db = ZEB_DB_DIR;
  CreateDatabase(media / "ZEB.md_", {db / "schema.sql", db / "shipped-data.sql"});
  // overwrite_existing lets the tool run again over the same media folder.
  fs::copy_file(ZEB_DEMO_APP, media / "ZEB.ex_", fs::copy_options::overwrite_existing);
  fs::copy_file(ZEB_DEMO_LIBRARY, media / "midas.dl_", fs::copy_options::overwrite_existing);
}

void WriteRuntimeFiles(const fs::path& media) {
  for (const char* name : DataAccessRuntimeFiles) {
    if (std::string(name) == "setup.exe") {
      WriteText(media / name, kSetupStandIn, kProgramFile);
    } else {
      WriteText(media / name, std::string("Zebrano demo: data-access setup file ") + name + "\n", kPlainFile);
    }
  }
}

void WriteOldInstallation(const fs::path& folder) {
  fs::create_directories(folder);
  CreateDatabase(folder / "ZEB.mdb",
                 {fs::path(ZEB_DB_DIR) / "schema.sql", fs::path(ZEB_DEMO_DIR) / "old-installation.sql"});
}

int Usage() {
  std::fprintf(stderr, "Uso: zeb-make-demo PASTA_DA_MIDIA [--old-db=PASTA]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // The media folder must come first and may not look like an option; at most one more argument is
  // allowed.
  if (arguments.empty() || arguments.size() > 2 || arguments[0].rfind("--", 0) == 0) return Usage();
  std::string oldDb;
  if (arguments.size() == 2) {
    // 9 is the length of "--old-db=", so the option with no folder after it is a usage error.
    if (arguments[1].rfind("--old-db=", 0) != 0 || arguments[1].size() == 9) return Usage();
    oldDb = arguments[1].substr(9);
  }
  try {
    const fs::path media = arguments[0];
    fs::create_directories(media);
    // The media are written completely before the older database, so an error in the media leaves
    // no old installation written.
    WriteDiskMarkers(media);
    WriteProductFiles(media);
    WriteRuntimeFiles(media);
    std::printf("Mídia de demonstração em %s\n", media.c_str());
    if (!oldDb.empty()) {
      WriteOldInstallation(oldDb);
      std::printf("Banco de dados instalado (versão 3.0.0) em %s/ZEB.mdb\n", oldDb.c_str());
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zeb-make-demo: %s\n", error.what());
    // Usage errors return 2, failures while writing return 1.
    return 1;
  }
}
