#pragma once
// Answers the installer's message dialogs from a script and records each
// one. A dialog with no answer left fails the test (it is answered with
// the dialog's Escape choice so the run can end); answers left unused
// fail it too.
#include <deque>
#include <functional>
#include <vector>

#include "session/dialogs.h"

class ScriptedDialogs {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs();
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // Queues the answer to the next dialog.
  ScriptedDialogs& Answer(TModalResult answer);
  // Runs while each dialog is up, e.g. to look at the window behind it.
  void OnShow(std::function<void(const DialogRecord&)> observer);

  const std::vector<DialogRecord>& Shown() const { return shown_; }

 private:
  TModalResult Respond(const DialogRecord& dialog);

  DialogResponder previous_;
  std::deque<TModalResult> answers_;
  std::vector<DialogRecord> shown_;
  std::function<void(const DialogRecord&)> observer_;
};

// Equality and printing, for EXPECT_EQ on records.
bool operator==(const DialogRecord& a, const DialogRecord& b);
void PrintTo(const DialogRecord& dialog, std::ostream* out);
