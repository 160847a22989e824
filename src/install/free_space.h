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

// The update: the data carried into the staged database in TempFolder and
// the new database beside the installed one, in InstallFolder (the previous
// one stays until the new one is in place). Throws std::runtime_error with
// the message for the user when they do not fit.
void RequireSpaceForUpdate();
