// Starting real programs hidden and waiting for them; splitting command
// lines; the keep-alive hook that runs while the installer waits.
#include <sys/stat.h>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/event_log.h"
#include "platform/keep_alive.h"
#include "platform/process.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Records its arguments, its working folder, where its input comes from
// and whether it leads its own session; then ends as told by $ZEB_END.
const char* const kRecorder =
    "#!/bin/sh\n"
    "for arg in \"$@\"; do echo \"arg:$arg\"; done > record.txt\n"
    "echo \"cwd:$(pwd)\" >> record.txt\n"
    "echo \"stdin:$(readlink /proc/$$/fd/0)\" >> record.txt\n"
    "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = \"$$\" ] && echo session:own >> record.txt\n"
    "echo noise; echo noise >&2\n"
    "case \"$1\" in\n"
    "  exit=*) exit \"${1#exit=}\" ;;\n"
    "  kill) kill -TERM $$ ;;\n"
    "  sleep) sleep 0.1 ;;\n"
    "esac\n"
    "exit 0\n";

// Reads the whole file as bytes, so the comparisons below also catch stray line breaks or output
// written by the recorder's "noise" lines.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The mode is set after writing so the umask cannot change it; 0755 makes the recorder runnable,
// while 0644 gives a file without the execute bit.
void WriteFile(const std::string& path, const std::string& content, mode_t mode) {
  std::ofstream(path, std::ios::binary) << content;
  chmod(path.c_str(), mode);
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    fs::create_directories(work_);
  }
  // The hook lambdas capture locals of the test by reference, so the hook is cleared before they
  // go out of scope; the log is closed so no test leaves it open for the next.
  void TearDown() override {
    SetKeepAliveHook(nullptr);
    CloseEventLog();
  }

  // Declared before root_ and work_ because members are initialised in order and both read temp_.
  QTemporaryDir temp_;
  // Canonical, so the path matches what the recorder's pwd prints even when the temporary folder
  // lies behind a symlink.
  const std::string root_ = fs::canonical(temp_.path().toStdString());
  // The blank in the name checks that the working folder is passed whole.
  const std::string work_ = root_ + "/Runtime Staging";
};

TEST_F(ProcessTest, RunsProgramHiddenInWorkFolderAndReportsItsEnd) {
  WriteFile(work_ + "/setup.exe", kRecorder, 0755);
  struct Row {
    std::vector<std::string> args;
    int exitCode;
  };
  // A program ended by SIGTERM reports 128 + 15 = 143.
  const Row rows[] = {
      {{"/qnt"}, 0},
      {{"exit=7", "two words"}, 7},
      {{"kill"}, 128 + 15},
  };
  for (const Row& row : rows) {
    // Removed each round so a record left by the previous row cannot pass for this one.
    fs::remove(work_ + "/record.txt");
    // The name differs from setup.exe only in case, so the lookup in the work folder ignores case.
    const ProcessResult result = RunHiddenAndWait("Setup.Exe", row.args, work_);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, row.exitCode) << row.args[0];
    std::string expected;
    for (const std::string& arg : row.args) expected += "arg:" + arg + "\n";
    // Field 6 of /proc/self/stat is the session id; equal to the pid means the program leads its
    // own session.
    expected += "cwd:" + work_ + "\nstdin:/dev/null\nsession:own\n";
    EXPECT_EQ(ReadFile(work_ + "/record.txt"), expected);
  }
}

TEST_F(ProcessTest, ProgramThatCannotRunIsNotStarted) {
  WriteFile(work_ + "/plain.exe", kRecorder, 0644);
  WriteFile(work_ + "/garbage.exe", std::string("\x01\x02not a program\n", 16), 0755);
  fs::create_directories(work_ + "/folder.exe");
  // PLAIN.EXE has no execute bit, garbage.exe has one but is no program, folder.exe is a folder
  // and the empty name names nothing.
  for (const char* program : {"missing.exe", "PLAIN.EXE", "garbage.exe", "folder.exe", ""}) {
    const ProcessResult result = RunHiddenAndWait(program, {"/qnt"}, work_);
    EXPECT_FALSE(result.started) << program;
  }
  EXPECT_FALSE(RunHiddenAndWait("setup.exe", {}, root_ + "/no such folder").started);
}

// sh is not in work_, so starting it depends on the PATH search.
TEST_F(ProcessTest, ProgramNotInWorkFolderIsLookedUpOnPath) {
  const ProcessResult result = RunHiddenAndWait("sh", {"-c", "exit 5"}, work_);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 5);
}

TEST_F(ProcessTest, WaitingKeepsTheWindowAlive) {
  WriteFile(work_ + "/setup.exe", kRecorder, 0755);
  int calls = 0;
  SetKeepAliveHook([&calls] { ++calls; });
  // The 0.1 s sleep keeps the wait long enough for the hook to run at least once.
  EXPECT_TRUE(RunHiddenAndWait("setup.exe", {"sleep"}, work_).started);
  EXPECT_GT(calls, 0);
}

TEST_F(ProcessTest, KeepAliveFromInsideTheHookDoesNothing) {
  int depth = 0;
  int deepest = 0;
  int calls = 0;
  SetKeepAliveHook([&] {
    ++calls;
    deepest = std::max(deepest, ++depth);
    KeepAlive();
    --depth;
  });
  // The hook runs at most every few milliseconds: call until it has run.
  while (calls == 0) KeepAlive();
  // A depth of 1 means the KeepAlive called inside the hook did not run the hook again.
  EXPECT_EQ(deepest, 1);
}

TEST_F(ProcessTest, EventLogRecordsProgramsAndTheirExitCodes) {
  WriteFile(work_ + "/setup.exe", kRecorder, 0755);
  ASSERT_TRUE(OpenEventLog(root_ + "/install.log"));
  RunHiddenAndWait("Setup.Exe", {"exit=3"}, work_);
  RunHiddenAndWait("missing.exe", {}, work_);
  CloseEventLog();
  std::vector<std::string> events;
  std::istringstream log(ReadFile(root_ + "/install.log"));
  // Drops the first 24 characters of each line, so only the event text is compared.
  for (std::string line; std::getline(log, line);) events.push_back(line.substr(24));
  // The started line names the file as found on disk, not as asked for, followed by its arguments.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "program started: \"" + work_ + "/setup.exe\" exit=3",
                        "program ended: exit code 3",
                        "program not started: missing.exe: not found",
                    }));
}

// Quotes are removed and only group; quoted and bare pieces next to each other join into one word,
// and an unterminated quote runs to the end.
TEST(SplitCommandLineTest, BlanksSeparateAndQuotesGroup) {
  struct Row {
    const char* line;
    std::vector<std::string> words;
  };
  const Row rows[] = {
      {"\"Setup.Exe\" /qnt", {"Setup.Exe", "/qnt"}},
      {"  a   b\tc ", {"a", "b", "c"}},
      {"\"/opt/My Programs/x\" -y \"two words\"", {"/opt/My Programs/x", "-y", "two words"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" x", {"", "x"}},
      {"\"unterminated quote", {"unterminated quote"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(SplitCommandLine(row.line), row.words) << row.line;
}

}  // namespace
