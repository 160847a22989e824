// The file layer on real folders: letter-case resolution, the yes/no
// results of each operation, the copy's guarantees, attributes, the
// folder queries and the event log.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/event_log.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A file that already exists read-only cannot be opened for writing by a non-root user, so callers
// remove it first; chmod runs after the temporary stream has closed, so the mode is exact and the
// umask plays no part.
void WriteFile(const std::string& path, const std::string& content, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << content;
  chmod(path.c_str(), mode);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Keeps the permission bits together with the setuid, setgid and sticky bits, and drops the
// file-type bits from st_mode.
mode_t Mode(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Sorted so comparisons do not depend on directory order; a temporary file left behind by a failed
// or finished copy would show up here.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  // Saves any previous value first; std::nullopt unsets the variable instead of setting it to an
  // empty string.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  // Puts back the value the variable had before, or unsets it if it had none, so a row's setting
  // never leaks into the next row.
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  // Copying is forbidden, so no two objects can restore the same variable.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; every caller passes a string
  // literal.
  const char* name_;
  std::optional<std::string> old_;
};

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // Saved because several tests change the process's current folder.
    savedDir_ = fs::current_path();
  }
  // Restores the current folder and closes the event log, so one test's log never records the next
  // test's file operations.
  void TearDown() override {
    fs::current_path(savedDir_);
    CloseEventLog();
  }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  QTemporaryDir temp_;
  // Declared after temp_, so the folder exists when this initializer runs; canonical makes Path()
  // agree with the resolved paths that ResolvePath and GetCurrentDir return when the temporary
  // folder lies behind a link.
  const std::string root_ = fs::canonical(temp_.path().toStdString());
  fs::path savedDir_;
};

TEST_F(FilesTest, ResolvesEveryComponentIgnoringLetterCase) {
  fs::create_directories(Path("Media/Sub"));
  for (const char* name :
       {"ZEB.mdb", "setup.exe", "DISK.1", "Exact.txt", "exact.txt", "Media/Sub/File.TXT", "AÇÃO.txt"}) {
    WriteFile(Path(name), "x");
  }
  struct Row {
    const char* query;
    const char* expected;
  };
  // When both Exact.txt and exact.txt exist, an exact match wins; EXACT.TXT, matching neither
  // exactly, gives Exact.txt. Components past the last existing folder are kept as written, as in
  // Media/missing/file.txt, and case folding also covers non-ASCII letters such as Ç and Ã.
  const Row rows[] = {
      {"zeb.mdb", "ZEB.mdb"},
      {"Setup.Exe", "setup.exe"},
      {"disk.1", "DISK.1"},
      {"exact.txt", "exact.txt"},
      {"Exact.txt", "Exact.txt"},
      {"EXACT.TXT", "Exact.txt"},
      {"media/sub/file.txt", "Media/Sub/File.TXT"},
      {"MEDIA/SUB/", "Media/Sub/"},
      {"ação.txt", "AÇÃO.txt"},
      {"media/missing/file.txt", "Media/missing/file.txt"},
      {"nothing.here", "nothing.here"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ResolvePath(Path(row.query)), Path(row.expected)) << row.query;
  }
  // Relative names start from the current folder.
  fs::current_path(Path("Media"));
  // A relative query gives a relative answer, with only the letter case corrected.
  EXPECT_EQ(ResolvePath("sub/file.txt"), "Sub/File.TXT");
  EXPECT_TRUE(FileExists("SUB/file.txt"));
}

TEST_F(FilesTest, FileAndFolderTestsCountOnlyTheirKind) {
  fs::create_directories(Path("Folder"));
  WriteFile(Path("file.txt"), "x");
  fs::create_symlink(Path("file.txt"), Path("link.txt"));
  struct Row {
    const char* name;
    bool isFile;
    bool isFolder;
  };
  // link.txt points at a regular file and counts as a file, so the link is followed for this test.
  const Row rows[] = {
      {"file.txt", true, false}, {"FILE.TXT", true, false}, {"link.txt", true, false},
      {"Folder", false, true},   {"folder", false, true},   {"missing", false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FileExists(Path(row.name)), row.isFile) << row.name;
    EXPECT_EQ(DirectoryExists(Path(row.name)), row.isFolder) << row.name;
  }
  // An empty path is neither a file nor a folder.
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(DirectoryExists(""));
}

TEST_F(FilesTest, ForceDirectoriesCreatesMissingLevelsOrSaysNo) {
  EXPECT_TRUE(ForceDirectories(Path("a/b/c")));
  EXPECT_TRUE(fs::is_directory(Path("a/b/c")));
  // A trailing slash on a folder that already exists still succeeds.
  EXPECT_TRUE(ForceDirectories(Path("a/b/c/")));

  // An existing folder in another letter case is used, not duplicated.
  EXPECT_TRUE(ForceDirectories(Path("A/B/new")));
  EXPECT_TRUE(fs::is_directory(Path("a/b/new")));
  // On a letter-case-sensitive file system this shows that no separate "A" tree was made next to
  // "a".
  EXPECT_FALSE(fs::exists(Path("A")));

  WriteFile(Path("blocker"), "x");
  // A regular file in the way makes the call fail both at its own name and for any path below it.
  EXPECT_FALSE(ForceDirectories(Path("blocker")));
  EXPECT_FALSE(ForceDirectories(Path("blocker/x/y")));

  // An empty path is the one case that throws instead of returning false.
  try {
    ForceDirectories("");
    FAIL() << "no error for an empty path";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Unable to create directory");
  }
}

TEST_F(FilesTest, CopyOverwritesAndKeepsPermissionBits) {
  fs::create_directories(Path("dst"));
  // Each row rewrites the source with a new mode; the upper-case SRC.BIN also checks that the
  // source name is resolved by letter case.
  for (const mode_t mode : {mode_t{0755}, mode_t{0444}, mode_t{0640}}) {
    fs::remove(Path("src.bin"));  // a read-only one from the row before cannot be rewritten but by root
    WriteFile(Path("src.bin"), "new " + std::to_string(mode), mode);
    WriteFile(Path("dst/out.bin"), "old content that is longer");
    EXPECT_TRUE(CopyFile(Path("SRC.BIN"), Path("dst/out.bin"))) << mode;
    EXPECT_EQ(ReadFile(Path("dst/out.bin")), "new " + std::to_string(mode));
    EXPECT_EQ(Mode(Path("dst/out.bin")), mode);
  }
  // Only out.bin remains, so the copy leaves no temporary file beside its target.
  EXPECT_EQ(Names(Path("dst")), std::vector<std::string>{"out.bin"});
}

// Staged copies stay writable by their owner whatever the media's bits;
// installed ones are made like any new file, from the umask.
TEST_F(FilesTest, CopyKindsChooseTheModes) {
  struct Row {
    TCopyKind kind;
    mode_t source;
    mode_t expected;
  };
  // With umask 027: staged adds only the owner's write bit, 0444 giving 0644; installed gives 0666
  // minus 027, that is 0640, whatever the source; installedProgram gives 0777 minus 027, that is
  // 0750; sameModeAsSource keeps 0444.
  const Row rows[] = {
      {TCopyKind::staged, 0444, 0644},           {TCopyKind::staged, 0555, 0755},
      {TCopyKind::staged, 0400, 0600},           {TCopyKind::installed, 0444, 0640},
      {TCopyKind::installed, 0755, 0640},        {TCopyKind::installedProgram, 0444, 0750},
      {TCopyKind::sameModeAsSource, 0444, 0444},
  };
  // umask returns the old mask, which is put back after the rows so the other tests keep the
  // process's own.
  const mode_t saved = umask(027);
  for (const Row& row : rows) {
    WriteFile(Path("media"), "data", row.source);
    // The copy is removed first so each row creates a new file instead of rewriting the last one.
    fs::remove(Path("copy"));
    EXPECT_TRUE(CopyFile(Path("media"), Path("copy"), row.kind));
    EXPECT_EQ(Mode(Path("copy")), row.expected) << static_cast<int>(row.kind) << " " << row.source;
  }
  umask(saved);
}

// The mode and owner go to the file itself, never through a link at its name.
TEST_F(FilesTest, TakeOwnerAndModeCopiesTheModelsBitsWithoutFollowingALink) {
  WriteFile(Path("model"), "the user's database", 0660);
  WriteFile(Path("new"), "the new database", 0600);
  WriteFile(Path("victim"), "untouched", 0600);
  fs::create_symlink(Path("victim"), Path("link"));

  EXPECT_TRUE(TakeOwnerAndMode(Path("model"), Path("new")));
  // The target is a link to victim, so the call fails and victim keeps its 0600.
  EXPECT_FALSE(TakeOwnerAndMode(Path("model"), Path("link")));
  // A missing model also fails, and new keeps the 0660 it got above.
  EXPECT_FALSE(TakeOwnerAndMode(Path("missing"), Path("new")));

  EXPECT_EQ(Mode(Path("new")), 0660u);
  EXPECT_EQ(Mode(Path("victim")), 0600u);
}

TEST_F(FilesTest, CopyOntoCaseVariantOverwritesThatFile) {
  WriteFile(Path("ZEB.exe"), "old");
  WriteFile(Path("new.exe"), "new");
  // zeb.exe resolves to the existing ZEB.exe, so that file is overwritten and no second one with a
  // different letter case appears.
  EXPECT_TRUE(CopyFile(Path("new.exe"), Path("zeb.exe")));
  EXPECT_EQ(ReadFile(Path("ZEB.exe")), "new");
  EXPECT_FALSE(fs::exists(Path("zeb.exe")));
}

TEST_F(FilesTest, CopyReplacesLinkAtTargetWithoutFollowingIt) {
  WriteFile(Path("victim"), "untouched");
  WriteFile(Path("source"), "payload");
  fs::create_symlink(Path("victim"), Path("target"));
  // The link at the target is replaced by a regular file holding the payload; its former target
  // keeps its content.
  EXPECT_TRUE(CopyFile(Path("source"), Path("target")));
  EXPECT_FALSE(fs::is_symlink(Path("target")));
  EXPECT_EQ(ReadFile(Path("target")), "payload");
  EXPECT_EQ(ReadFile(Path("victim")), "untouched");
}

TEST_F(FilesTest, FailedCopyLeavesTargetFolderAsItWas) {
  fs::create_directories(Path("dst"));
  fs::create_directories(Path("a folder"));
  WriteFile(Path("dst/out"), "old");
  WriteFile(Path("source"), "data");
  struct Row {
    const char* source;
    const char* target;
  };
  // In order: a missing source, a folder as source, a target folder that does not exist, and a
  // target that is a folder.
  const Row rows[] = {
      {"missing", "dst/out"},
      {"a folder", "dst/out"},
      {"source", "no-such-folder/out"},
      {"source", "a folder"},
  };
  for (const Row& row : rows) {
    EXPECT_FALSE(CopyFile(Path(row.source), Path(row.target))) << row.source << " " << row.target;
  }
  // After all four failures the old target keeps its content and no leftover file appears in
  // either folder.
  EXPECT_EQ(ReadFile(Path("dst/out")), "old");
  EXPECT_EQ(Names(Path("dst")), std::vector<std::string>{"out"});
  EXPECT_TRUE(Names(Path("a folder")).empty());
}

// A write that stops short (a full disk) must fail the copy, not leave a
// truncated file: a file-size limit makes every write past 1 MiB fail.
TEST_F(FilesTest, CopyFailsWhenWritesFail) {
  // 3 MiB of source against a limit of 1 MiB (1 << 20), so the copy's writes fail partway through.
  WriteFile(Path("big"), std::string(3 << 20, 'z'));
  WriteFile(Path("out"), "old");
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
  // process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1 << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool copied = CopyFile(Path("big"), Path("out"));
  // The limit and the handler are restored before any expectation runs, so the test's own output
  // is not cut off.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(copied);
  EXPECT_EQ(ReadFile(Path("out")), "old");
  // The folder still holds only the two files: the partial copy was not left anywhere.
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"big", "out"}));
}

TEST_F(FilesTest, DeleteRenameAndRemoveAnswerYesOrNo) {
  fs::create_directories(Path("full/inner"));
  fs::create_directories(Path("Empty"));
  WriteFile(Path("ZEB.mdb"), "db");
  WriteFile(Path("zeb.bkp"), "older backup");
  WriteFile(Path("Zeb.ini"), "ini");

  EXPECT_TRUE(DeleteFile(Path("zeb.ini")));
  EXPECT_FALSE(fs::exists(Path("Zeb.ini")));
  EXPECT_FALSE(DeleteFile(Path("zeb.ini")));
  // DeleteFile refuses a folder, even an empty one.
  EXPECT_FALSE(DeleteFile(Path("empty")));

  // ZEB.BKP resolves to the existing zeb.bkp, which is replaced: the listing keeps the lower-case
  // name, and the content is now the database's.
  EXPECT_TRUE(RenameFile(Path("zeb.mdb"), Path("ZEB.BKP")));
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"Empty", "full", "zeb.bkp"}));
  EXPECT_EQ(ReadFile(Path("zeb.bkp")), "db");
  EXPECT_FALSE(RenameFile(Path("zeb.mdb"), Path("other")));

  // A folder that is not empty is not removed.
  EXPECT_FALSE(RemoveDir(Path("FULL")));
  EXPECT_TRUE(RemoveDir(Path("empty")));
  EXPECT_FALSE(fs::exists(Path("Empty")));
  EXPECT_FALSE(RemoveDir(Path("empty")));

  // SyncPath accepts both a file and a folder, and fails only on a missing name.
  EXPECT_TRUE(SyncPath(Path("ZEB.BKP")));
  EXPECT_TRUE(SyncPath(root_));
  EXPECT_FALSE(SyncPath(Path("missing")));
}

TEST_F(FilesTest, ScratchFileIsDeletedWithoutFollowingALink) {
  WriteFile(Path("kept.mdb"), "the user's data");
  fs::create_symlink(Path("kept.mdb"), Path("link.mdb"));
  {
    // Seeking to 300 MiB minus one byte and writing one byte makes a large file that, on most file
    // systems, is sparse and uses little disk.
    std::ofstream large(Path("Staged.mdb"), std::ios::binary);
    large.seekp((300 << 20) - 1);
    large.put('x');
  }

  EXPECT_TRUE(DeleteScratchFile(Path("staged.mdb")));
  EXPECT_FALSE(fs::exists(Path("Staged.mdb")));
  // Only the link is removed; the file it pointed at keeps its content.
  EXPECT_TRUE(DeleteScratchFile(Path("link.mdb")));
  EXPECT_FALSE(fs::is_symlink(Path("link.mdb")));
  EXPECT_EQ(ReadFile(Path("kept.mdb")), "the user's data");
  EXPECT_FALSE(DeleteScratchFile(Path("missing.mdb")));
}

TEST_F(FilesTest, CurrentFolderIsSetIgnoringCaseAndReadWithoutTrailingSlash) {
  fs::create_directories(Path("Media"));
  EXPECT_TRUE(SetCurrentDir(Path("media/")));
  // GetCurrentDir gives the folder's real letter case and drops the trailing slash given to
  // SetCurrentDir.
  EXPECT_EQ(GetCurrentDir(), Path("Media"));
  EXPECT_TRUE(SetCurrentDir("/"));
  EXPECT_EQ(GetCurrentDir(), "/");
  EXPECT_FALSE(SetCurrentDir(Path("missing")));
  EXPECT_FALSE(SetCurrentDir(""));
  // The two failed calls left the current folder at "/".
  EXPECT_EQ(GetCurrentDir(), "/");
}

TEST_F(FilesTest, ReadOnlyAttributeIsTheOwnersWriteBit) {
  struct Row {
    mode_t before;
    int attr;
    mode_t after;
  };
  // Clearing adds only S_IWUSR, so 0444 gives 0644; setting read-only removes all three write
  // bits, so 0664 gives 0444. FileGetAttr looks only at the owner's write bit.
  const Row rows[] = {
      {0444, 0, 0644},           // clearing adds only the owner's write bit
      {0555, 0, 0755},           //
      {0400, 0, 0600},           //
      {0644, 0, 0644},           //
      {0664, faReadOnly, 0444},  // a read-only file is writable by no one
      {0755, faReadOnly, 0555},  //
  };
  for (const Row& row : rows) {
    WriteFile(Path("File.dat"), "x", row.before);
    EXPECT_EQ(FileGetAttr(Path("file.dat")), (row.before & S_IWUSR) ? 0 : faReadOnly);
    EXPECT_TRUE(FileSetAttr(Path("FILE.DAT"), row.attr));
    EXPECT_EQ(Mode(Path("File.dat")), row.after) << std::oct << row.before;
    EXPECT_EQ(FileGetAttr(Path("File.dat")), row.attr);
  }
  // A missing file gives -1 rather than an attribute set.
  EXPECT_EQ(FileGetAttr(Path("missing")), -1);
  EXPECT_FALSE(FileSetAttr(Path("missing"), 0));
}

TEST_F(FilesTest, TempFolderComesFromAnAbsoluteTmpdir) {
  struct Row {
    std::optional<std::string> tmpdir;
    const char* expected;
  };
  // An absolute TMPDIR is used with exactly one trailing slash; a relative, empty or unset one
  // gives /tmp/.
  const Row rows[] = {
      {"/var/tmp", "/var/tmp/"}, {"/var/tmp/", "/var/tmp/"}, {"relative/tmp", "/tmp/"}, {"", "/tmp/"},
      {std::nullopt, "/tmp/"},
  };
  for (const Row& row : rows) {
    ScopedEnv env("TMPDIR", row.tmpdir);
    EXPECT_EQ(GetTempFolder(), row.expected) << row.tmpdir.value_or("(unset)");
  }
}

TEST_F(FilesTest, SystemFolderIsCreatedWithoutTrailingSlash) {
  {
    // The trailing slash is dropped from the answer, and the folder is created if missing.
    ScopedEnv env("ZEB_SYSTEM_DIR", Path("sys/lib/"));
    EXPECT_EQ(GetSystemFolder(), Path("sys/lib"));
    EXPECT_TRUE(fs::is_directory(Path("sys/lib")));
  }
  // The inner scope has already restored the variable; now it is unset so that the answer comes
  // from the user: /usr/local/lib for root, otherwise HOME/.local/lib.
  ScopedEnv env("ZEB_SYSTEM_DIR", std::nullopt);
  ScopedEnv home("HOME", Path("home"));
  const std::string expected = geteuid() == 0 ? "/usr/local/lib" : Path("home/.local/lib");
  EXPECT_EQ(GetSystemFolder(), expected);
  EXPECT_TRUE(fs::is_directory(expected));
}

TEST_F(FilesTest, EventLogRecordsFileOperationsWithTimeStamps) {
  ASSERT_TRUE(OpenEventLog(Path("install.log")));
  WriteFile(Path("a.txt"), "secret content");
  ASSERT_TRUE(ForceDirectories(Path("x/y")));
  ASSERT_TRUE(CopyFile(Path("a.txt"), Path("x/y/b.txt")));
  ASSERT_FALSE(CopyFile(Path("missing"), Path("x/c.txt")));
  ASSERT_TRUE(DeleteFile(Path("x/y/b.txt")));
  LogEvent("two\nlines\r");
  CloseEventLog();
  LogEvent("after close");

  // Each folder level made by ForceDirectories has its own line; a failed copy carries the
  // system's error text; newline and carriage return become spaces, so "two\nlines\r" gives "two
  // lines "; "after close" is not written.
  const std::vector<std::string> expected = {
      "folder created: " + Path("x"),
      "folder created: " + Path("x/y"),
      "file copied: " + Path("a.txt") + " -> " + Path("x/y/b.txt") + ": ok",
      "file copied: " + Path("missing") + " -> " + Path("x/c.txt") + ": failed (No such file or directory)",
      "file deleted: " + Path("x/y/b.txt") + ": ok",
      "two lines ",
  };
  const std::vector<std::string> lines = Lines(Path("install.log"));
  ASSERT_EQ(lines.size(), expected.size());
  // The first 24 characters are the time stamp: 10 for the date, a space, 12 for the time with
  // milliseconds, and a space.
  const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_search(lines[i].substr(0, 24), stamp)) << lines[i];
    EXPECT_EQ(lines[i].substr(24), expected[i]);
  }
  // File contents are never logged, only names and results.
  EXPECT_EQ(ReadFile(Path("install.log")).find("secret"), std::string::npos);
}

TEST_F(FilesTest, UnwritableEventLogIsReportedOnceAndNotFatal) {
  const std::string unopenable = Path("no-folder/install.log");
  ::testing::internal::CaptureStderr();
  // The failed open gives one warning, and the LogEvent that follows writes nothing and adds no
  // second warning.
  EXPECT_FALSE(OpenEventLog(unopenable));
  LogEvent("nowhere");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Aviso: não foi possível gravar o registro em " + unopenable + ": No such file or directory\n");

  // A file-size limit at the log's size makes every write to it fail as on
  // a full disk (the captured standard error stays below the limit).
  const std::string full = Path("full.log");
  // The file already holds exactly the limit of 64 KiB (1 << 16), so any line appended to it must
  // fail; this relies on the open keeping the existing content.
  WriteFile(full, std::string(1 << 16, 'x'));
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  limit.rlim_cur = 1 << 16;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(OpenEventLog(full));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // Two failed writes in a row give a single warning on standard error.
  LogEvent("first");
  LogEvent("second");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  CloseEventLog();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Aviso: não foi possível gravar o registro em " + full + ": File too large\n");
}

}  // namespace
