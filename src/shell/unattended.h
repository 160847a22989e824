#pragma once
// The wizard run by the command line: its own form and handlers, driven as
// a user would, with every dialog answered and printed to standard error.
struct TCommandLine;
class TfrmInstala;

// Exit status 0 when the installation reached its completion message and
// the wizard closed, 1 when it ended any other way.
int RunUnattended(TfrmInstala& form, const TCommandLine& commandLine);
