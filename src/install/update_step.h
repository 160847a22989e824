#pragma once
// The database step of an update: version check, transfer of the user's
// data into the staged database and the swap that keeps the previous file
// as "ZEB.BKP".
class IWizardOps;

// Returns true when the installation goes on with the program files; false
// when the run has ended (the wizard was aborted or left open by the
// update, as the user has already been told).
bool RunUpdateDatabaseStep(IWizardOps& wizard);
