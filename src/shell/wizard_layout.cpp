#include "shell/wizard_layout.h"

#include <unistd.h>

#include <QDir>

namespace wizard_layout {
namespace {

// Root installs for every user; anyone else into a folder of their own.
std::string ProductsRoot() {
  if (geteuid() == 0) return "/opt/Orvane/";
  return QDir::homePath().toStdString() + "/.local/opt/Orvane/";
}

}  // namespace

std::string DefaultInstallFolder() { return ProductsRoot() + "ZEB"; }

std::string DefaultBrowseFolder() { return ProductsRoot() + "Kelmo/"; }

}  // namespace wizard_layout
