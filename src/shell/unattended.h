#pragma once
// The wizard run by the command line: its own form and handlers, driven as
// a user would, with every dialog answered and printed to standard error.
struct TCommandLine;
class TfrmInstala;

// True when the wizard closed; whether the installation completed is the
// form's to say (TfrmInstala::InstallationCompleted).
bool RunUnattended(TfrmInstala& form, const TCommandLine& commandLine);
