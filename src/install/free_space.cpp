#include "install/free_space.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "install/runtime_setup.h"
#include "platform/disk_space.h"
#include "platform/event_log.h"
#include "shell/install_state.h"
#include "shell/wizard_ops.h"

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
         std::to_string(WholeMegabytes(needed)) + " MB e há " +
         std::to_string(available / kMegabyte) + " MB livres.";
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

}  // namespace

bool StagedFilesFit(IWizardOps& wizard, bool newInstallation, bool libraryShipped) {
  const std::string folder = InstallState.TempFolder;
  const std::int64_t needed = PeakOfCopies(folder, StagingCopies(newInstallation, libraryShipped));
  std::int64_t available = 0;
  if (Fits(folder, needed, available)) return true;
  wizard.AbortWizard(NotEnoughSpace(folder, needed, available));
  return false;
}

void RequireSpaceForUpdate() {
  const std::string installFolder = InstallState.InstallFolder;
  const std::string stagingFolder = InstallState.TempFolder + "InstZEB";
  const std::int64_t userData = platform::FileSize(installFolder + "/ZEB.mdb");
  const std::int64_t staged = platform::FileSize(stagingFolder + "/ZEB.mdb");
  // The staged database takes the user's data, and the completion of the
  // expense items can add as much again; the new database beside the
  // installed one is that grown copy.
  const std::int64_t growth = platform::SpaceTaken(stagingFolder, 2 * userData);
  const std::int64_t newDatabase = platform::SpaceTaken(installFolder, staged + 2 * userData);
  std::int64_t available = 0;
  if (platform::SameFileSystem(installFolder, stagingFolder)) {
    if (!Fits(installFolder, growth + newDatabase, available)) {
      throw std::runtime_error(NotEnoughSpace(installFolder, growth + newDatabase, available));
    }
    return;
  }
  if (!Fits(stagingFolder, growth, available)) {
    throw std::runtime_error(NotEnoughSpace(stagingFolder, growth, available));
  }
  if (!Fits(installFolder, newDatabase, available)) {
    throw std::runtime_error(NotEnoughSpace(installFolder, newDatabase, available));
  }
}
