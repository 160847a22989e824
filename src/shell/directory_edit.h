#pragma once
// A one-line folder text with a browse button that opens the folder chooser.
#include <QWidget>
#include <string>

class QLineEdit;
class QToolButton;

class TDirectoryEdit : public QWidget {
 public:
  explicit TDirectoryEdit(QWidget* parent = nullptr);

  std::string Text() const;
  void SetText(const std::string& text);
  QLineEdit* Editor() const { return editor_; }

  // Where the chooser starts when the text is empty.
  std::string InitialDir;

 private:
  void Browse();

  QLineEdit* editor_;
  QToolButton* browse_;
};

// The chooser starts at the folder in the text, at initialDir when the text
// is empty, and at the root when that folder does not exist.
std::string BrowseStartFolder(const std::string& text, const std::string& initialDir);
