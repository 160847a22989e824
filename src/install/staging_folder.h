#pragma once
// The staging folders under the temporary folder, which may be shared with
// other users (/tmp). An installation, often run as root, copies through
// them; so a folder that someone else could have planted or can still
// change is refused instead of being used.
#include <string>

class IWizardOps;

// Creates the folder private to this user (mode 0700), or reuses one that
// this user owns and nobody else can write to. Otherwise aborts the wizard:
// with notCreatedMessage when the folder cannot be made, with a message
// that names the folder when it is not safe. False when it aborted.
bool PrepareStagingFolder(IWizardOps& wizard, const std::string& folder,
                          const std::string& notCreatedMessage);
