#pragma once
// Modal message dialogs, and the one test seam: a responder that answers
// them from a script (tests) or from the command line (unattended mode).
#include <functional>
#include <string>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum TMsgDlgBtn : unsigned { mbYes = 1u, mbNo = 2u, mbOK = 4u };
using TMsgDlgButtons = unsigned;  // a set of TMsgDlgBtn

enum TModalResult { mrNone = 0, mrOk = 1, mrYes = 6, mrNo = 7 };

// What a responder sees of a dialog. kind is "Error", "Warning",
// "Information", "Confirm", or "Message" for ShowMessage.
struct DialogRecord {
  std::string kind;
  std::string text;
  TMsgDlgButtons buttons = 0;
};

using DialogResponder = std::function<TModalResult(const DialogRecord&)>;

// Installs a responder in place of the real dialogs; an empty one restores
// them. Returns the previous responder.
DialogResponder SetDialogResponder(DialogResponder responder);

// Titles "Error", "Warning", "Information", "Confirm"; buttons "OK" or
// "&Yes"/"&No". Enter chooses OK where there is one, else Yes; Escape
// chooses No, or OK where there is no No. A "\r" in the text starts a line.
TModalResult MessageDlg(const std::string& text, TMsgDlgType kind, TMsgDlgButtons buttons);

// The plain message box: no icon, one OK button.
void ShowMessage(const std::string& text);
