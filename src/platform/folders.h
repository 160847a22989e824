#pragma once
#include <string>

namespace platform {

// $TMPDIR when it is an absolute path, else "/tmp", resolved without
// regard to letter case (ResolvePath); always ends with "/".
std::string GetTempFolder();

// Folder for shared runtime libraries, without a trailing "/":
// $ZEB_SYSTEM_DIR when set, else /usr/local/lib for root and
// $HOME/.local/lib for anyone else. Created if missing.
std::string GetSystemFolder();

}  // namespace platform
