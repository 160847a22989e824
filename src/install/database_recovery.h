#pragma once
// Undoes what a run killed in the middle of the database swap left in the
// installation folder, before anything looks for the installed database.
#include <string>

// A swap killed between its two renames leaves the previous database as
// "ZEB.BKP" and none under "ZEB.mdb": the backup takes its name again, so
// the user's data is found where it belongs (an update then runs anew; a
// new installation finds it and declines to overwrite it). A new database
// left under its temporary name, and copies abandoned half-way, are
// deleted. Each step is logged; nothing here is reported to the user.
void RecoverInterruptedSwap(const std::string& installFolder);
