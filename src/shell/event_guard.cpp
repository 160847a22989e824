/*
 * Catches whatever a handler throws: a standard exception shows its what() text, and anything else
 * shows a fixed message, both in an error box with only OK.
 */
#include "shell/event_guard.h"

#include <exception>

#include "session/dialogs.h"

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    MessageDlg(error.what(), TMsgDlgType::mtError, mbOK);
  } catch (...) {
    MessageDlg("Unknown error", TMsgDlgType::mtError, mbOK);
  }
}
