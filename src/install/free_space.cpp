#include "install/free_space.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "install/runtime_setup.h"
#include "platform/disk_space.h"
#include "platform/event_log.h"
#include "platform/files.h"
#include "session/install_state.h"
#include "session/wizard_ops.h"

namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;

struct TCopy {
  std::string source, target;
};

std::int64_t WholeMegabytes(std::int64_t bytes) {
  return (std::max<std::int64_t>(bytes, 0) + kMegabyte - 1) / kMegabyte;
}

std::string NotEnoughSpace(const std::string& folder, std::int64_t needed, std::int64_t available) {
  return "Espaço livre insuficiente em " + folder + ".\rSão necessários " +
         std::to_string(WholeMegabytes(needed)) + " MB e há " + std::to_string(available / kMegabyte) +
         " MB livres.";
}

// Each copy writes a whole new file before the one it replaces goes, so
// the most space is needed while the largest of them is being written.
std::int64_t PeakOfCopies(const std::string& folder, const std::vector<TCopy>& copies) {
  std::int64_t grown = 0, peak = 0;
  for (const TCopy& copy : copies) {
    const std::int64_t size = platform::SpaceTaken(folder, platform::FileSize(copy.source));
    const std::int64_t replaced = platform::FileSize(copy.target) > 0
                                      ? platform::SpaceTaken(folder, platform::FileSize(copy.target))
                                      : 0;
    peak = std::max(peak, grown + size);
    grown += size - replaced;
  }
  return peak;
}

std::vector<TCopy> StagingCopies(bool newInstallation, bool libraryShipped) {
  const std::string product = InstallState.TempFolder + "InstZEB/";
  std::vector<TCopy> copies = {{"ZEB.ex_", product + "ZEB.exe"}, {"ZEB.md_", product + "ZEB.mdb"}};
  if (libraryShipped) copies.push_back({"midas.dl_", product + "midas.dll"});
  if (newInstallation) {
    for (const char* name : DataAccessRuntimeFiles) {
      copies.push_back({name, InstallState.TempFolder + "InstADO/" + name});
    }
  }
  return copies;
}

// An unknown amount of free space (the query failed) lets the run go on:
// the copies themselves still report a full disk.
bool Fits(const std::string& folder, std::int64_t needed, std::int64_t& available) {
  available = platform::AvailableBytes(folder);
  if (available < 0) platform::LogEvent("free space of " + folder + " unknown");
  return available < 0 || needed <= available;
}

struct TDemand {
  std::string folder;
  std::int64_t bytes;
};

// Folders on one file system share its free space: each is checked for
// the sum of all of them, and the first that falls short is named.
void RequireSpace(const std::vector<TDemand>& demands) {
  for (const TDemand& demand : demands) {
    std::int64_t needed = 0;
    for (const TDemand& other : demands) {
      if (platform::SameFileSystem(demand.folder, other.folder)) needed += other.bytes;
    }
    std::int64_t available = 0;
    if (!Fits(demand.folder, needed, available)) {
      throw std::runtime_error(NotEnoughSpace(demand.folder, needed, available));
    }
  }
}

}  // namespace

bool StagedFilesFit(IWizardOps& wizard, bool newInstallation, bool libraryShipped) {
  const std::string folder = InstallState.TempFolder;
  const std::int64_t needed = PeakOfCopies(folder, StagingCopies(newInstallation, libraryShipped));
  std::int64_t available = 0;
  if (Fits(folder, needed, available)) return true;
  wizard.AbortWizard(NotEnoughSpace(folder, needed, available));
  return false;
}

void RequireSpaceToInstall(TDatabaseWork work) {
  std::vector<TDemand> demands = {{InstallState.InstallFolder, 0}};
  const std::string staging = InstallState.TempFolder + "InstZEB";
  const std::int64_t userData = platform::FileSize(InstallState.InstallFolder + "/ZEB.mdb");
  const std::int64_t staged = platform::FileSize(staging + "/ZEB.mdb");
  switch (work) {
    case TDatabaseWork::shipped:
      demands[0].bytes += platform::SpaceTaken(InstallState.InstallFolder, staged);
      break;
    case TDatabaseWork::update:
      // The staged database takes the user's data, and the completion of
      // the expense items can add as much again; the new database beside
      // the installed one is that grown copy.
      demands[0].bytes += platform::SpaceTaken(InstallState.InstallFolder, staged + 2 * userData);
      demands.push_back({staging, platform::SpaceTaken(staging, 2 * userData)});
      break;
    case TDatabaseWork::none:
      break;
  }
  // The program and the library are written whole beside the files they
  // replace.
  demands[0].bytes +=
      platform::SpaceTaken(InstallState.InstallFolder, platform::FileSize(staging + "/ZEB.exe"));
  if (platform::FileExists(InstallState.SourceFolder + "/midas.dl_")) {
    const std::string library = InstallState.SystemFolder;
    demands.push_back({library, platform::SpaceTaken(library, platform::FileSize(staging + "/midas.dll"))});
  }
  RequireSpace(demands);
}

bool InstalledFilesFit(IWizardOps& wizard) {
  try {
    RequireSpaceToInstall(TDatabaseWork::shipped);
    return true;
  } catch (const std::exception& e) {
    wizard.AbortWizard(e.what());
    return false;
  }
}
