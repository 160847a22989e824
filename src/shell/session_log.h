#pragma once
// The event log of one run of the installer (--log=FILE): the program's
// start and end, the pages shown, every dialog with its answer and the
// outcome. File, folder, process and database work log themselves.
#include <string>

#include "session/dialogs.h"

class TfrmInstala;

void StartSessionLog(const std::string& file, const std::string& arguments);
void LogPagesShown(TfrmInstala& form);
void RecordDialog(const DialogRecord& dialog, TModalResult answer);
void EndSessionLog(bool installationCompleted, int exitStatus);

// The real dialogs, each recorded with its answer.
TModalResult ShowAndLog(const DialogRecord& dialog);
