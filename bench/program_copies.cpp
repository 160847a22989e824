/*
 * Times the two copies of a new installation's program file: media to staging, then staging to the
 * install folder. Each copy is made through platform::CopyFile, through cp, and through cp
 * followed by a sync of the copy. TimeProgramCopies writes the media file once. Each trial then
 * runs the three variants in turn, each starting from FreshTargets, and keeps the minimum of each.
 */
#include "program_copies.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

#include "child_run.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each trial starts from targets that do not exist and no dirty pages of
// an earlier trial still waiting for the disk.
void FreshTargets(const std::string& staged, const std::string& installed) {
  // fs::remove returns false instead of throwing when the file is absent, so the first trial needs
  // no special case.
  fs::remove(staged);
  fs::remove(installed);
  sync();
}

double TimeCopyFile(const std::string& media, const std::string& staged, const std::string& installed) {
  FreshTargets(staged, installed);
  const auto start = std::chrono::steady_clock::now();
  // Both copies are timed as one figure, and a false from either aborts the measurement.
  if (!platform::CopyFile(media, staged) || !platform::CopyFile(staged, installed)) {
    throw std::runtime_error("CopyFile failed");
  }
  return Seconds(start);
}

void Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& output) {
  if (RunChild({program, arguments, "", {}, output}).exitStatus != 0)
    throw std::runtime_error(program + " failed");
}

double TimeCp(const std::string& media, const std::string& staged, const std::string& installed,
              const std::string& output, bool synced) {
  FreshTargets(staged, installed);
  const auto start = std::chrono::steady_clock::now();
  for (const auto& [from, to] : {std::pair{media, staged}, std::pair{staged, installed}}) {
    Run("/bin/cp", {from, to}, output);
    // sync is given the file just copied, so that copy reaches the disk before the next copy
    // starts.
    if (synced) Run("/bin/sync", {to}, output);
  }
  return Seconds(start);
}

}  // namespace

void WriteProgramFile(const std::string& path, int megabytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The fixed seed makes the file the same bytes on every run.
  std::mt19937_64 random(20060301);
  // One MiB of 64-bit words, 131,072 of them, refilled for each MiB written.
  std::vector<std::uint64_t> chunk((1 << 20) / sizeof(std::uint64_t));
  for (int i = 0; i < megabytes; ++i) {
    for (std::uint64_t& word : chunk) word = random();
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size() * 8));
  }
  out.close();
  // Write errors are checked once, after close; this check also reports a failed open.
  if (!out) throw std::runtime_error("cannot write " + path);
}

CopyTimes TimeProgramCopies(const std::string& folder, int megabytes, int trials) {
  for (const char* sub : {"media", "staging", "install"}) fs::create_directories(folder + "/" + sub);
  const std::string media = folder + "/media/ZEB.ex_";
  const std::string staged = folder + "/staging/ZEB.exe";
  const std::string installed = folder + "/install/ZEB.exe";
  WriteProgramFile(media, megabytes);
  const std::string output = folder + "/cp-output.txt";
  // Starting each best at 1e9 lets the first trial's times replace it.
  CopyTimes best{1e9, 1e9, 1e9};
  for (int trial = 0; trial < trials; ++trial) {
    best.copyFileSeconds = std::min(best.copyFileSeconds, TimeCopyFile(media, staged, installed));
    best.cpSeconds = std::min(best.cpSeconds, TimeCp(media, staged, installed, output, false));
    best.cpSyncSeconds = std::min(best.cpSyncSeconds, TimeCp(media, staged, installed, output, true));
  }
  // Leaves only the media file; the staged and installed copies are removed.
  FreshTargets(staged, installed);
  return best;
}
