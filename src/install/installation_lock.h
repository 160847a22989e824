#pragma once
// One installer per installation folder, whatever temporary folder each
// one stages in: two runs on one folder would apply the update twice or
// delete each other's files. The lock is the kernel's, on the folder
// itself, so it dies with its process and leaves nothing behind.
#include <string>

class IWizardOps;

// Takes the lock without waiting and keeps it for the rest of the process
// (a later call, for another run of the wizard, takes it anew). A folder
// that does not exist holds nothing to protect and is let through. False,
// with the wizard aborted, when another run holds it or the folder cannot
// be opened.
bool LockInstallationFolder(IWizardOps& wizard, const std::string& folder);
