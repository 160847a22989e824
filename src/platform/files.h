#pragma once
// File and folder operations with the old platform's contract: yes/no
// results, no exceptions (except ForceDirectories on an empty path), and
// names resolved without regard to letter case.
#include <string>

namespace platform {

// Resolves an existing path: every component that does not exist as
// written is matched case-insensitively in its parent (an exact match
// wins). Components that match nothing are kept as written. Relative
// paths stay relative to the current folder.
std::string ResolvePath(const std::string& path);
// The path without its trailing "/"s; the root stays "/".
std::string WithoutTrailingSlashes(std::string path);

// A regular file (a folder of that name does not count).
bool FileExists(const std::string& name);
// A folder (a file of that name does not count).
bool DirectoryExists(const std::string& name);

// Creates the folder and all missing parents. True when the folder exists
// afterwards. Throws std::runtime_error("Unable to create directory") for
// an empty path.
bool ForceDirectories(const std::string& dir);

// Which permission bits and owner a copy gets.
enum class TCopyKind {
  sameModeAsSource,
  // The source's bits, always readable and writable by its owner: media
  // may be read-only, and the staged copies are written and deleted.
  staged,
  // Like any new file in the target's folder (0666, or 0777 for a program,
  // less the umask), not like the media; owned by the folder's owner and
  // group where this user may give it to them.
  installed,
  installedProgram,
};

// Copies with overwrite. Never throws. The target is written under a
// temporary name in its folder and renamed into place, so a crash never
// leaves a half-written file and a symbolic link standing at the target is
// replaced, never followed; the file appears with its final mode and owner.
bool CopyFile(const std::string& source, const std::string& target,
              TCopyKind kind = TCopyKind::sameModeAsSource);
// Deletes the temporary files that copies into the folder left behind
// when their process died before renaming them into place.
void RemoveAbandonedCopies(const std::string& folder);

bool DeleteFile(const std::string& name);
// A scratch file of our own, deleted without stopping the window: the
// kernel frees a large file's blocks inside one unlink, so the file is
// first shrunk in steps with KeepAlive() between them.
bool DeleteScratchFile(const std::string& name);
bool RenameFile(const std::string& from, const std::string& to);
// Removes an empty folder.
bool RemoveDir(const std::string& dir);
bool SetCurrentDir(const std::string& dir);
// The current folder, without a trailing "/" except for "/" itself.
std::string GetCurrentDir();

// Attributes: only the read-only bit ("no write permission for the owner").
inline constexpr int faReadOnly = 0x01;
// -1 when the file cannot be examined.
int FileGetAttr(const std::string& name);
// Clearing faReadOnly adds only the owner's write bit.
bool FileSetAttr(const std::string& name, int attr);

// Flushes a file's data, or a folder's entries after a rename, to disk.
bool SyncPath(const std::string& path);

// Gives `file` the owner, group and permission bits of `model` (following
// a link at `model`, never one at `file`). The owner is given where this
// user may (root always); the mode must be set. False, with the reason in
// the log, when the mode could not be set.
bool TakeOwnerAndMode(const std::string& model, const std::string& file);

}  // namespace platform
