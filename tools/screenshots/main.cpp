// Usage: zeb-screenshots [FOLDER]   (default: the source tree's docs/)
// Renders the wizard as it opens on each of its three pages.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "shell/classic_look.h"
#include "shell/frm_instala.h"

namespace {

bool SavePage(TfrmInstala& form, TWizardPage page, const QString& path) {
  form.ShowPage(page);
  // Processing events lets the page switch be laid out and painted before the grab.
  QApplication::processEvents();
  // grab renders the form itself into a pixmap, so the picture does not depend on what else is on
  // screen.
  return form.grab().save(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  UseClassicLook();
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZEB_SOURCE_DIR "/docs");
  QDir().mkpath(folder);
  TfrmInstala form;
  // The form is shown once, before the first page is grabbed, so that every grab renders a
  // visible, laid-out window.
  form.show();
  // Pages are saved in order, and the first failure skips the rest.
  const bool ok = SavePage(form, TWizardPage::tbsInicio, folder + "/wizard-page1.png") &&
                  SavePage(form, TWizardPage::tbsDiretorio, folder + "/wizard-page2.png") &&
                  SavePage(form, TWizardPage::tbsInstala, folder + "/wizard-page3.png");
  if (!ok) std::fprintf(stderr, "zeb-screenshots: cannot write into %s\n", qPrintable(folder));
  return ok ? 0 : 1;
}
