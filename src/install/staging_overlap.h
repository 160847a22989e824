#pragma once
// The installation folder must lie apart from the staging folders: staging
// copies the shipped, empty database as "ZEB.mdb" into TempFolder +
// "InstZEB", which would overwrite the user's database there, and the
// clean-up deletes what it finds in both.
#include <string>

class IWizardOps;

// Empty when installFolder is empty or apart from both staging folders under
// tempFolder; otherwise the message for the user, naming both folders.
// Paths are compared as the system sees them: made absolute, links
// followed, "." and ".." taken out, letter case ignored.
std::string StagingOverlap(const std::string& installFolder, const std::string& tempFolder);

// On an overlap with the staging folders under InstallState.TempFolder,
// shows the warning and returns to the folder page; false then.
bool InstallFolderApartFromStaging(IWizardOps& wizard, const std::string& installFolder);
