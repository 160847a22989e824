#pragma once
// Undoes what a run killed in the middle of the database swap left in the
// installation folder, before anything looks for the installed database.
#include <string>

class IWizardOps;

// A swap killed between its two renames leaves the previous database as
// "ZEB.BKP", none under "ZEB.mdb", and the new one as "ZEB.mdb.novo": only
// then does the backup take its name again, and the user is told so (an
// update then runs anew; a new installation finds the database and
// declines to overwrite it). A "ZEB.BKP" without that mark is the user's
// own backup and stays as it is. A new database left under its temporary
// name beside an installed one, and copies abandoned half-way, are
// deleted. False, with the wizard aborted, when the backup could not be
// put back.
bool RecoverInterruptedSwap(IWizardOps& wizard, const std::string& installFolder);
