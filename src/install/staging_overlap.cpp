#include "install/staging_overlap.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/files.h"
#include "session/dialogs.h"
#include "session/install_state.h"
#include "session/wizard_ops.h"

namespace {

std::string Absolute(const std::string& path) {
  return !path.empty() && path.front() == '/' ? path : platform::GetCurrentDir() + "/" + path;
}

// "." and ".." taken out and repeated slashes joined, by the text alone.
std::string Lexical(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string joined;
  for (const std::string& part : parts) joined += "/" + part;
  return joined.empty() ? "/" : joined;
}

// The links of the longest part that exists are followed; what does not
// exist yet (a folder page 2 is about to create) is taken as written.
std::string Canonical(const std::string& path) {
  std::string head = Lexical(platform::ResolvePath(Lexical(Absolute(path))));
  std::string tail;
  while (true) {
    if (char* real = realpath(head.c_str(), nullptr)) {
      const std::string resolved = real;
      std::free(real);
      return Lexical(resolved + tail);
    }
    if (head == "/") return Lexical(tail);
    const size_t slash = head.find_last_of('/');
    tail = head.substr(slash) + tail;
    head = slash == 0 ? "/" : head.substr(0, slash);
  }
}

// Folded as file names are matched (ASCII letters only, whatever the locale).
std::string Folded(const std::string& path) { return path == "/" ? path : platform::AsciiLower(path) + "/"; }

bool Overlap(const std::string& a, const std::string& b) {
  const std::string x = Folded(Canonical(a)), y = Folded(Canonical(b));
  return x.starts_with(y) || y.starts_with(x);
}

}  // namespace

std::string StagingOverlap(const std::string& installFolder, const std::string& tempFolder) {
  // An empty text is refused by the steps that use it.
  if (installFolder.empty()) return std::string();
  for (const char* name : {"InstZEB", "InstADO"}) {
    const std::string staging = tempFolder + name;
    if (!Overlap(installFolder, staging)) continue;
    return "A pasta de instalação " + installFolder +
           " não pode ser usada: ela coincide com a pasta temporária de instalação " + staging +
           ", fica dentro dela ou a contém.\rEscolha outra pasta de instalação.";
  }
  return std::string();
}

bool InstallFolderApartFromStaging(IWizardOps& wizard, const std::string& installFolder) {
  const std::string overlap = StagingOverlap(installFolder, InstallState.TempFolder);
  if (overlap.empty()) return true;
  MessageDlg(overlap, TMsgDlgType::mtWarning, mbOK);
  wizard.SetBusy(false);
  wizard.ShowPage(TWizardPage::tbsDiretorio);
  return false;
}
