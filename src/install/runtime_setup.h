#pragma once
// A new installation makes sure the machine can open the application's
// database: the data-access setup files are staged and, only when a trial
// opening of the staged database fails, their setup program is run.
#include <array>
#include <string>

class IWizardOps;

inline constexpr std::array<const char*, 18> DataAccessRuntimeFiles = {
    "adot.mdb",     "advpack.dll",  "cabinet.dll",  "cfgmgr32.dll", "Cliconf.gid",  "dasetup.exe",
    "dasetup.ini",  "dasetupr.dll", "mdaceula.txt", "mdacone.cab",  "mdactwo.cab",  "msvcrt.cab",
    "mtxfiles.cab", "oleaut.cab",   "setup.exe",    "setupapi.DLL", "w95inf16.DLL", "w95inf32.DLL",
};

// Expects SourceFolder to be the current folder and the staged database in
// TempFolder + "InstZEB". Leaves StagingFolder and the current folder at the
// runtime staging folder (at SourceFolder after a disk-marker failure).
// As every install step: true when the installation goes on, false when it
// aborted the wizard.
bool SetupDataAccessRuntime(IWizardOps& wizard);

// Show modes of a started program; every program runs without a terminal
// here, so hidden is the only one.
enum TShowMode { SW_HIDE = 0 };

// Runs the program from the current folder and waits for it without a time
// limit. True when it started (its exit code is not looked at), false when
// it could not be started.
bool RunAndWait(const std::string& program, const std::string& arguments, TShowMode showMode);
