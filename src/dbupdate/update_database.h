#pragma once
// Carrying the user's data from the installed database into the staged one.
class IWizardOps;

// Opens InstallState.InstallFolder's "ZEB.mdb" exclusively and the staged
// database in InstallState.TempFolder + "InstZEB", transfers the five tables
// in their chain and completes the expense items. False only when the
// installed database could not be opened: the user has seen the engine's
// message and the copy animation is stopped. Any later error is raised;
// every connection is released on every exit.
bool UpdateDatabase(IWizardOps& wizard);
