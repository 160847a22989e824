/*
 * Installs Respond as the global dialog responder on construction and puts the previous responder
 * back on destruction. Each dialog is recorded in shown_, passed to the observer, then answered
 * from the front of the queued answers. With nothing queued it fails the test and answers mrNo
 * when the dialog has a No button, otherwise mrOk. Answers still queued at destruction fail the
 * test.
 */
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

ScriptedDialogs::ScriptedDialogs()
    : previous_(SetDialogResponder([this](const DialogRecord& dialog) { return Respond(dialog); })) {}

ScriptedDialogs::~ScriptedDialogs() {
  // The previous responder is restored before the check of the queue, so a failed check cannot
  // leave this object's responder installed.
  SetDialogResponder(std::move(previous_));
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted answer(s) were never asked for";
}

ScriptedDialogs& ScriptedDialogs::Answer(TModalResult answer) {
  answers_.push_back(answer);
  return *this;
}

void ScriptedDialogs::OnShow(std::function<void(const DialogRecord&)> observer) {
  observer_ = std::move(observer);
}

TModalResult ScriptedDialogs::Respond(const DialogRecord& dialog) {
  shown_.push_back(dialog);
  if (observer_) observer_(dialog);
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected dialog: " << ::testing::PrintToString(dialog);
    // A dialog with No answers mrNo; for example a Yes/No confirmation is refused.
    return (dialog.buttons & mbNo) ? mrNo : mrOk;
  }
  const TModalResult answer = answers_.front();
  answers_.pop_front();
  return answer;
}

bool operator==(const DialogRecord& a, const DialogRecord& b) {
  return a.kind == b.kind && a.text == b.text && a.buttons == b.buttons;
}

void PrintTo(const DialogRecord& dialog, std::ostream* out) {
  *out << dialog.kind << " \"" << dialog.text << "\" buttons " << dialog.buttons;
}
