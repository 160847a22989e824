// The unattended command line, run as its own process from the media folder
// with no display.
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <functional>

#include "install_fixture.h"
#include "shell/command_line.h"
#include "shell/session.h"

namespace {

// exitCode stays -1 when the program did not finish in time or did not exit normally, so a crash
// can never pass for a success or for one of the exit codes 1 and 2 that the tests expect.
struct ProcessOutcome {
  int exitCode = -1;
  std::string out, err;
};

// Starts the program in the given working folder with every display variable removed from the
// inherited environment, so a Qt program run this way finds no display, then waits up to 60
// seconds for it to end.
ProcessOutcome RunProgram(const std::string& program, const QStringList& arguments,
                          const std::string& folder) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    environment.remove(QString::fromLatin1(name));
  }
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(QString::fromStdString(folder));
  process.start(QString::fromStdString(program), arguments);
  // A timeout, and a program that could not start at all, both give the default outcome: exit code
  // -1 and no output.
  if (!process.waitForFinished(60000)) return {};
  // A program that ended on a signal keeps its output but reports -1 instead of the exit code Qt
  // would give for it.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

class UnattendedTest : public InstallTest {
 protected:
  // The media folder is the working folder, so a relative --folder is taken from it, as the
  // relative-folder test checks.
  ProcessOutcome Installer(const QStringList& arguments) {
    return RunProgram(BuildPath("src/shell/InstalaZEB"), arguments, media_);
  }
  // Builds the three arguments every unattended run needs; callers append --log with operator<<
  // when they want one.
  QStringList Unattended(const char* type) const {
    return {QStringLiteral("--unattended"), QStringLiteral("--type=") + QLatin1String(type),
            QString::fromStdString("--folder=" + installFolder_)};
  }
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(UnattendedTest, InstallsTheMediaAndTheInstalledProgramRuns) {
  const std::string log = root_ + "/install.log";
  // The log is written under root_, outside the media folder and outside the installation folder.
  const ProcessOutcome installer = Installer(Unattended("new") << QString::fromStdString("--log=" + log));

  ASSERT_EQ(installer.exitCode, 0) << installer.err;
  EXPECT_TRUE(Contains(installer.err, "Confirm: Confirma a instalação do ZEB ?\n"));
  EXPECT_TRUE(Contains(installer.err,
                       "Information: Instalação concluída! Reinicialize seu computador para "
                       "executar o sistema.\n"));
  // Runs the installed copy from root_; the version line in its output shows it started and read
  // its database from where it was installed.
  const ProcessOutcome program = RunProgram(Installed("ZEB.exe"), {}, root_);
  EXPECT_EQ(program.exitCode, 0) << program.err;
  EXPECT_TRUE(Contains(program.out, "Versão do banco de dados: 3.1.5\n")) << program.out;

  const std::string written = ReadFile(log);
  // Each event is matched as a substring, so "file copied: ZEB.ex_ -> " matches whatever target
  // path the log writes after the arrow.
  for (const char* event : {"InstalaZEB started:", "page shown: tbsInstala",
                            "dialog Confirm: Confirma a instalação do ZEB ? -> Yes",
                            "file copied: ZEB.ex_ -> ", "database opened: ", "database closed: ",
                            "outcome: installation completed", "InstalaZEB ended: exit status 0"}) {
    EXPECT_TRUE(Contains(written, event)) << event;
  }
  EXPECT_FALSE(Contains(written, "k7!Qm3&Tz9")) << "the log holds the database password";
}

TEST_F(UnattendedTest, ALogThatCannotBeWrittenDoesNotStopTheInstallation) {
  // The log's folder does not exist, so the log cannot be opened; the run must still exit with 0
  // and install the program.
  const ProcessOutcome installer =
      Installer(Unattended("new") << QString::fromStdString("--log=" + root_ + "/no-folder/x.log"));

  EXPECT_EQ(installer.exitCode, 0) << installer.err;
  EXPECT_TRUE(PathExists(Installed("ZEB.exe")));
}

TEST_F(UnattendedTest, ARelativeFolderIsTakenFromTheMediaFolderAndLoggedAbsolute) {
  const std::string log = root_ + "/install.log";
  const ProcessOutcome installer =
      Installer({QStringLiteral("--unattended"), QStringLiteral("--type=new"),
                 QStringLiteral("--folder=Zeb rel"), QString::fromStdString("--log=" + log)});

  ASSERT_EQ(installer.exitCode, 0) << installer.err;
  EXPECT_TRUE(PathExists(media_ + "/Zeb rel/ZEB.exe"));
  EXPECT_TRUE(PathExists(media_ + "/Zeb rel/ZEB.mdb"));
  EXPECT_TRUE(Contains(ReadFile(log), "installation folder: " + media_ + "/Zeb rel\n")) << ReadFile(log);
}

// What a planted name at the log would have the installer write to.
struct LogCase {
  const char* name;
  // Creates the object at the log's name before the run; an ASSERT inside the lambda only returns
  // from the lambda, and the test body goes on after it.
  std::function<void(const std::string& root, const std::string& log)> plant;
  // The reason the installer's warning must quote after "não foi usado: ".
  const char* why;
};
void PrintTo(const LogCase& row, std::ostream* out) { *out << row.name; }

class LogRefusalTest : public UnattendedTest, public ::testing::WithParamInterface<LogCase> {};

// The installation goes on without a log; the planted target is untouched.
TEST_P(LogRefusalTest, ALogNameThatIsNotARegularFileIsRefused) {
  const std::string log = root_ + "/install.log";
  const std::string victim = root_ + "/victim";
  // The victim is written before plant runs, so LinkToAFile points at an existing file whose
  // content must not change.
  WriteFile(victim, "must not change");
  GetParam().plant(root_, log);

  // The same log path is given in every row; only the kind of object planted at it differs.
  const ProcessOutcome installer = Installer(Unattended("new") << QString::fromStdString("--log=" + log));

  EXPECT_EQ(installer.exitCode, 0) << installer.err;
  EXPECT_TRUE(
      Contains(installer.err, "Aviso: o registro " + log + " não foi usado: " + GetParam().why + ".\n"))
      << installer.err;
  EXPECT_EQ(ReadFile(victim), "must not change");
  // DanglingLink points at this name, so following the link when opening the log would have
  // created it.
  EXPECT_FALSE(PathExists(root_ + "/created-through-the-link"));
  EXPECT_TRUE(PathExists(Installed("ZEB.exe")));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LogRefusalTest,
    ::testing::Values(
        LogCase{"LinkToAFile",
                [](const std::string& root, const std::string& log) {
                  // A link to an existing file: writing through it would change the victim.
                  ASSERT_EQ(symlink((root + "/victim").c_str(), log.c_str()), 0);
                },
                "é um link simbólico"},
        LogCase{"DanglingLink",
                [](const std::string& root, const std::string& log) {
                  // A link to a name that does not exist, so opening it with create would make a
                  // new file through the link.
                  ASSERT_EQ(symlink((root + "/created-through-the-link").c_str(), log.c_str()), 0);
                },
                "é um link simbólico"},
        LogCase{"Pipe",
                [](const std::string&, const std::string& log) { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); },
                "não é um arquivo comum"},
        LogCase{"Folder",
                [](const std::string&, const std::string& log) { ASSERT_EQ(mkdir(log.c_str(), 0700), 0); },
                "não é um arquivo comum"}),
    NameOfRow);

struct EndedCase {
  const char* name;
  const char* type;
  const char* removedFromMedia;  // empty: complete media
  const char* line;
};
void PrintTo(const EndedCase& row, std::ostream* out) { *out << row.name; }

class UnattendedEndTest : public UnattendedTest, public ::testing::WithParamInterface<EndedCase> {};

TEST_P(UnattendedEndTest, AnyOtherEndExitsWithOne) {
  const EndedCase& row = GetParam();
  // An empty name leaves the media complete; std::remove's result is not checked.
  if (*row.removedFromMedia != '\0') std::remove(Media(row.removedFromMedia).c_str());

  const ProcessOutcome installer = Installer(Unattended(row.type));

  // A warning end and an error end both give exit code 1, unlike the usage errors, which give 2.
  EXPECT_EQ(installer.exitCode, 1);
  EXPECT_TRUE(Contains(installer.err, std::string(row.line) + "\n")) << installer.err;
  EXPECT_FALSE(Contains(installer.err, "Instalação concluída!"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnattendedEndTest,
    ::testing::Values(EndedCase{"UpdateWithoutDatabase", "update", "",
                                "Warning: Banco de dados do ZEB não foi localizado. Verifique pasta de "
                                "instalação correta."},
                      EndedCase{"IncompleteMedia", "new", "disk.1",
                                "Error: Disco de nº 1 não foi descompactado corretamente"}),
    NameOfRow);

// Two runs in one process, each with its own form: the second one's exit
// status is its own, whatever the first one reached.
TEST_F(UnattendedTest, ASecondRunInOneProcessThatFailsExitsWithOne) {
  // The same command line serves both runs; only the media changes between them.
  TCommandLine commandLine;
  commandLine.action = TProgramAction::unattended;
  commandLine.folder = installFolder_;
  // An empty event loop, so RunSession returns without waiting for any window.
  const auto noEventLoop = [] {};

  StartWizard();
  const int first = RunSession(commandLine, *form_, noEventLoop);
  // Removing disk.1 after the first run makes the second one end like the IncompleteMedia row.
  std::remove(Media("disk.1").c_str());
  // A second StartWizard gives the second run a form of its own, so nothing the first run left on
  // its form reaches it.
  StartWizard();
  const int second = RunSession(commandLine, *form_, noEventLoop);

  EXPECT_EQ(first, 0);
  EXPECT_TRUE(PathExists(Installed("ZEB.exe")));
  EXPECT_EQ(second, 1);
}

struct CommandLineCase {
  const char* name;
  QStringList arguments;
  int exitCode;
  const char* output;  // expected at the start of standard output, or within standard error
};
void PrintTo(const CommandLineCase& row, std::ostream* out) { *out << row.name; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, AnswersWithoutAWindow) {
  const CommandLineCase& row = GetParam();

  // No media are needed: every row is answered from the arguments alone, so "." serves as the
  // working folder.
  const ProcessOutcome installer = RunProgram(BuildPath("src/shell/InstalaZEB"), row.arguments, ".");

  EXPECT_EQ(installer.exitCode, row.exitCode) << installer.err;
  // Rows with exit code 0 expect their text on standard output; usage errors, with exit code 2,
  // expect it on standard error.
  const std::string& shown = row.exitCode == 0 ? installer.out : installer.err;
  EXPECT_TRUE(Contains(shown, row.output)) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Help", {"--help"}, 0, "Uso: InstalaZEB [--unattended --type=new|update"},
        CommandLineCase{"Version", {"--version"}, 0, "InstalaZEB 3.1.5\n"},
        CommandLineCase{"UnknownOption", {"--bogus"}, 2, "Uso: InstalaZEB"},
        CommandLineCase{"UnattendedAlone", {"--unattended"}, 2, "Uso: InstalaZEB"},
        CommandLineCase{"NoFolder", {"--unattended", "--type=new"}, 2, "Uso: InstalaZEB"},
        CommandLineCase{"EmptyFolder",
                        {"--unattended", "--type=new", "--folder="},
                        2,
                        "--unattended precisa de --folder=PASTA"},
        CommandLineCase{
            "UnknownType", {"--unattended", "--type=repair", "--folder=/tmp/x"}, 2, "Uso: InstalaZEB"},
        CommandLineCase{"FolderWithoutUnattended", {"--type=new", "--folder=/tmp/x"}, 2, "Uso: InstalaZEB"},
        CommandLineCase{"EmptyLog", {"--log="}, 2, "Uso: InstalaZEB"}),
    NameOfRow);

}  // namespace
