#pragma once
// Checks that stop a run before it fills a disk, with a message that names
// the folder and the space needed. A full disk found later still stops the
// run safely; these checks only spare the user a long run that cannot end.
class IWizardOps;

// The staging copies into TempFolder: the three product files and, for a
// new installation, the data-access runtime files. Expects SourceFolder to
// be the current folder. False, with the wizard aborted, when they do not
// fit.
bool StagedFilesFit(IWizardOps& wizard, bool newInstallation, bool libraryShipped);

// What the run does with the database after staging.
enum class TDatabaseWork {
  shipped,  // a new installation copies the staged database
  update,   // the user's data goes into the staged copy, which goes beside the installed one
  none,     // an installed database newer than the product is left alone
};

// Everything written after staging: the database work, the program into
// InstallFolder and, when the media ships it, the library into
// SystemFolder (the previous files stay until the new ones are whole).
// Folders on one file system are counted together. Throws
// std::runtime_error with the message for the user when it does not fit.
void RequireSpaceToInstall(TDatabaseWork work);

// The same for a new installation; false, with the wizard aborted, when it
// does not fit.
bool InstalledFilesFit(IWizardOps& wizard);
