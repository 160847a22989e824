/*
 * Loads Qt's Brazilian Portuguese catalogue from Qt's installed translations folder and installs
 * it into the running application.
 */
#include "shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace {

constexpr char kQtTranslations[] = "qtbase_pt_BR";

}  // namespace

QTranslator* InstallQtTranslations() {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Parented to the application, so an installed translator lives as long as the application. When
  // loading or installing fails it is deleted here and nothing stays installed.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QString::fromLatin1(kQtTranslations), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    std::fprintf(stderr,
                 "Aviso: as traduções do Qt (%s) não estão em %s; as janelas do Qt ficam em "
                 "inglês.\n",
                 kQtTranslations, folder.toLocal8Bit().constData());
    delete translator;
    return nullptr;
  }
  return translator;
}
