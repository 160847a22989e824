// Usage: zeb-make-images [RESOURCES_FOLDER]   (default: the source tree's)
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "images.h"

int main(int argc, char** argv) {
  // Without a chosen platform the images render offscreen, so no display is needed; a platform the
  // caller set is kept.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  const QString root =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZEB_SOURCE_DIR "/resources");
  // Subfolders are created without checking; a folder that cannot be made shows up as a failed
  // save.
  for (const char* sub : {"glyphs", "logo", "animation"}) QDir(root).mkpath(QString::fromLatin1(sub));
  // The && stops at the first failing writer, so the later images are not written.
  const bool ok =
      WriteGlyphs(root + "/glyphs") && WriteLogo(root + "/logo") && WriteAnimationFrames(root + "/animation");
  if (!ok) std::fprintf(stderr, "zeb-make-images: cannot write into %s\n", qPrintable(root));
  return ok ? 0 : 1;
}
