#pragma once
// One installation at a time: two runs with the same temporary folder
// would stage into the same folders and race for the same files. The guard
// is a lock on the temporary folder itself, so it dies with its process.
#include <string>

struct TCommandLine;
namespace platform {
class FolderLock;
}

inline constexpr const char* kInstallationRunningText =
    "Já existe uma instalação do ZEB em andamento.\rAguarde o término dela antes de iniciar outra.";

// Takes the lock on tempFolder (resolved without regard to letter case,
// and created with mode 0700 when missing) for the whole run. When another
// run holds it, or the folder cannot be made or opened, tells the user (an error dialog, or a line on
// standard error in the unattended mode, and the log if one is asked for) and returns the exit status: 1
// unattended, 0 for the wizard, as the wizard always ends. Returns -1 when this run may go on.
int RefuseSecondInstallation(platform::FolderLock& lock, const std::string& tempFolder,
                             const TCommandLine& commandLine);
