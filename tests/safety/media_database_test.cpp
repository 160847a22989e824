// A media database that is no usable database: the new installation stops
// after the data-access setup with a message that names the media file,
// and installs nothing.
#include <cstdio>
#include <functional>

#include "dbupdate/db_create.h"
#include "install_fixture.h"
#include "safety/safety_support.h"

namespace {

// One way to break the media database, with the words the failure should report.
struct TMediaRow {
  const char* name;
  // Receives the path of the media's ZEB.md_ and rewrites it.
  std::function<void(const std::string& media)> breakIt;
  const char* reason;  // the engine's or the layer's words, before the staged file's name if any
};
// Names the parameter in test output by the row's name only.
void PrintTo(const TMediaRow& row, std::ostream* out) { *out << row.name; }

// Keeps the first `size` bytes. For example, 5000 bytes of the media database.
void Truncate(const std::string& file, size_t size) { WriteFile(file, ContentOf(file).substr(0, size)); }

std::vector<TMediaRow> Rows() {
  return {
      {"TextFile", [](const std::string& m) { WriteFile(m, "[ZEB]\r\nBanco=C:\\ZEB\\ZEB.mdb\r\n"); },
       "file is encrypted or is not a database"},
      {"OtherPassword", [](const std::string& m) { WriteInstalledDatabase(m, "", "outra senha"); },
       "file is encrypted or is not a database"},
      {"Truncated", [](const std::string& m) { Truncate(m, 5000); }, "database disk image is malformed"},
      {"Empty", [](const std::string& m) { WriteFile(m, ""); }, "file is encrypted or is not a database"},
      {"NoTables",
       [](const std::string& m) {
         // The old file is removed before a new database is created at the same path.
         std::remove(m.c_str());
         // Creating and dropping T leaves a valid database with no tables at all.
         CreateDatabaseFile(m, "k7!Qm3&Tz9", {"CREATE TABLE T (A INTEGER); DROP TABLE T;"});
       },
       "no such table: TA_SISTEMA"},
  };
}

class MediaDatabaseTest : public InstallTest, public ::testing::WithParamInterface<TMediaRow> {
 protected:
  // Runs after InstallTest::SetUp, so both the attended and the unattended test start from the
  // broken media file.
  void SetUp() override {
    InstallTest::SetUp();
    GetParam().breakIt(Media("ZEB.md_"));
  }

  // Checks the text up to the row's reason, then its ending. Whatever lies between, such as a
  // staged file's name, is not compared. For Truncated the text must start "O banco de dados da
  // mídia, <media>/ZEB.md_, não pôde ser aberto (database disk image is malformed".
  void ExpectTheMessage(const std::string& text) const {
    const std::string start =
        "O banco de dados da mídia, " + media_ + "/ZEB.md_, não pôde ser aberto (" + GetParam().reason;
    EXPECT_EQ(text.substr(0, start.size()), start) << text;
    EXPECT_NE(text.find(").\rNada foi instalado."), std::string::npos) << text;
  }

  // A new installation that stops here leaves no database, no program and no library.
  void ExpectNothingInstalled() const {
    EXPECT_FALSE(PathExists(Installed("ZEB.mdb")));
    EXPECT_FALSE(PathExists(Installed("ZEB.exe")));
    EXPECT_FALSE(PathExists(System("midas.dll")));
  }
};

TEST_P(MediaDatabaseTest, StopsNamingTheMediaFileAndInstallsNothing) {
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  ASSERT_EQ(dialogs_->Shown().size(), 2u);
  EXPECT_EQ(dialogs_->Shown()[0], Confirmation());
  EXPECT_EQ(dialogs_->Shown()[1].kind, "Error");
  ExpectTheMessage(dialogs_->Shown()[1].text);
  EXPECT_TRUE(Ended());
  ExpectNothingInstalled();
}

// Only the start of the message is matched, with the "Error: " prefix, and the completion text
// must be absent.
TEST_P(MediaDatabaseTest, UnattendedExitsWithOne) {
  const TProgramRun run =
      RunInstaller(UnattendedArguments(0, installFolder_), media_, tempFolder_, systemFolder_);

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("Error: O banco de dados da mídia, " + media_ + "/ZEB.md_"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("Instalação concluída!"), std::string::npos) << run.err;
  ExpectNothingInstalled();
}

INSTANTIATE_TEST_SUITE_P(Rows, MediaDatabaseTest, ::testing::ValuesIn(Rows()), NameOfRow);

}  // namespace
