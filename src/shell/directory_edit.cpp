/*
 * A folder field: a line edit with a "..." button that opens a folder chooser. The chooser starts
 * at the typed folder or at InitialDir, and a folder chosen there replaces the text.
 */
#include "shell/directory_edit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "platform/files.h"
#include "shell/event_guard.h"

// Typed text wins over initialDir. For example, empty text with an existing initialDir of /opt
// starts at /opt; a start folder that does not exist starts at "/".
std::string BrowseStartFolder(const std::string& text, const std::string& initialDir) {
  const std::string start = text.empty() ? initialDir : text;
  return platform::DirectoryExists(start) ? start : "/";
}

TDirectoryEdit::TDirectoryEdit(QWidget* parent)
    : QWidget(parent), editor_(new QLineEdit(this)), browse_(new QToolButton(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(editor_);
  row->addWidget(browse_);
  browse_->setText(QStringLiteral("..."));
  // The button takes no focus, and the focus proxy sends focus to the editor.
  browse_->setFocusPolicy(Qt::NoFocus);
  browse_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  setFocusProxy(editor_);
  connect(browse_, &QToolButton::clicked, this, [this] { RunGuarded([this] { Browse(); }); });
}

std::string TDirectoryEdit::Text() const { return editor_->text().toStdString(); }

void TDirectoryEdit::SetText(const std::string& text) { editor_->setText(QString::fromStdString(text)); }

void TDirectoryEdit::Browse() {
  const QString start = QString::fromStdString(BrowseStartFolder(Text(), InitialDir));
  const QString chosen = QFileDialog::getExistingDirectory(this, QString(), start);
  // A cancelled chooser returns an empty string, which leaves the typed text unchanged.
  if (!chosen.isEmpty()) editor_->setText(chosen);
}
