#pragma once
// The steps of the install procedure, in the order it runs them. Every step
// of the install layer answers the same way: true when the installation goes
// on; false when it has already told the user and closed or left the wizard
// as it should, and the procedure simply returns.
#include <string>

class IWizardOps;

// Confirmation, then the installation folder against the installation type.
bool ConfirmInstallation();
bool InstallFolderFitsType(IWizardOps& wizard);

// From SourceFolder into TempFolder + "InstZEB". The library is staged only
// when the media ships it.
bool EnterSourceFolder(IWizardOps& wizard);
bool EnterProductStaging(IWizardOps& wizard);
bool StageProductFiles(IWizardOps& wizard, bool libraryShipped);
// Back from the runtime staging folder: the product staging folder becomes
// the current folder.
bool ReturnToProductStaging(IWizardOps& wizard);

// From the product staging folder, the current folder, into their places.
bool InstallNewDatabase(IWizardOps& wizard);
bool InstallProgram(IWizardOps& wizard);
bool InstallLibrary(IWizardOps& wizard, bool libraryShipped);

// Empties and removes the staging folders; failures are not reported.
void CleanUpStaging(bool newInstallation);

// Error dialog "Arquivo <name> está em uso"; the caller closes the wizard.
void ShowFileInUse(const std::string& fileName);
