// The installed database's version against the product's.
#include "dbupdate/version_check.h"

#include <optional>

#include "dbupdate/ado_connection.h"
#include "dbupdate/app_db.h"
#include "dbupdate/db_types.h"
#include "update/update_fixture.h"

namespace {

// Tests VersionCode and CheckDatabaseVersion. VersionCode drops every dot from a version string
// and reads what remains as a 32-bit integer: leading spaces, a sign and a "$" or "0x" hex prefix
// are accepted. Anything else throws EConvertError, naming the dot-free text. CheckDatabaseVersion
// reads DE_VERSAO_BANCO from the first row of TA_SISTEMA in the installed database and compares it
// with the product version, 3.1.5 or 315, set by the fixture. It returns 1 when the installed code
// is at most 315 and 2 when it is greater. A missing file, table or column throws EDatabaseError,
// and after every call the file must be free to open exclusively.
struct TVersionCodeCase {
  std::string version;
  std::optional<int> code;
  std::string error;
};

TEST(VersionCode, ReadsTheDigitsWithoutDotsAsTheOldRunTimeReadIntegers) {
  // Because dots are simply removed, "3.10.0" becomes 3100, which is larger than 315, while "31.5"
  // becomes 315. "$13B" is hex 1*256 + 3*16 + 11 = 315. The error text quotes the string after dot
  // removal, so "3.1.5b" is reported as '315b'. "2147483648" and "$80000000" fall just outside the
  // 32-bit range.
  const TVersionCodeCase cases[] = {
      {"3.1.5", 315, ""},
      {"3.10.0", 3100, ""},
      {"4", 4, ""},
      {"31.5", 315, ""},
      {"0.0.9", 9, ""},
      // Leading blanks, a sign, hexadecimal after "$" or "0x".
      {" 3.1.5", 315, ""},
      {"   +3.1.5", 315, ""},
      {"-3.1.5", -315, ""},
      {"$13B", 315, ""},
      {"0x13b", 315, ""},
      {" -0X1.3.B", -315, ""},
      {"2147483647", 2147483647, ""},
      {"-2147483648", -2147483647 - 1, ""},
      // Anything else.
      {"", std::nullopt, "'' is not a valid integer value"},
      {"...", std::nullopt, "'' is not a valid integer value"},
      {"   ", std::nullopt, "'   ' is not a valid integer value"},
      {"+", std::nullopt, "'+' is not a valid integer value"},
      {"$", std::nullopt, "'$' is not a valid integer value"},
      {"0x", std::nullopt, "'0x' is not a valid integer value"},
      {"3.1.5b", std::nullopt, "'315b' is not a valid integer value"},
      {"3.1.x", std::nullopt, "'31x' is not a valid integer value"},
      {"3.1.5 ", std::nullopt, "'315 ' is not a valid integer value"},
      {"+-3.1.5", std::nullopt, "'+-315' is not a valid integer value"},
      {"- 3.1.5", std::nullopt, "'- 315' is not a valid integer value"},
      {"\t3.1.5", std::nullopt, "'\t315' is not a valid integer value"},
      {"$-1", std::nullopt, "'$-1' is not a valid integer value"},
      {"0x0x1", std::nullopt, "'0x0x1' is not a valid integer value"},
      {"2147483648", std::nullopt, "'2147483648' is not a valid integer value"},
      {"$80000000", std::nullopt, "'$80000000' is not a valid integer value"},
      {"99999999999", std::nullopt, "'99999999999' is not a valid integer value"},
  };
  // Cases with a code must convert to it; the others must throw EConvertError with exactly the
  // expected text.
  for (const TVersionCodeCase& c : cases) {
    SCOPED_TRACE(c.version);
    if (c.code) {
      EXPECT_EQ(VersionCode(c.version), *c.code);
    } else {
      try {
        VersionCode(c.version);
        ADD_FAILURE() << "no error";
      } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
      }
    }
  }
}

struct TCheckCase {
  // Inserted as written, so several tuples give several rows in insertion order.
  std::string rows;  // INSERT values of TA_SISTEMA (DE_VERSAO_BANCO), or none
  // 1 and 2 are the check's results; 0 is never one of them, so it marks an expected error.
  int result;        // 0: an error is expected
  std::string error;
};

class CheckDatabaseVersionTest : public UpdateTest {
 protected:
  void WriteVersionRows(const std::string& rows) {
    std::string sql = "CREATE TABLE TA_SISTEMA (DE_VERSAO_BANCO VARCHAR(20), DE_VERSAO_SISTEMA VARCHAR(20));";
    // An empty rows string leaves the table with no rows, which the check reports like an empty
    // version.
    if (!rows.empty()) sql += "INSERT INTO TA_SISTEMA (DE_VERSAO_BANCO) VALUES " + rows + ";";
    WriteInstalledDatabase(sql);
  }

  // The check leaves nothing open: an exclusive opening succeeds at once.
  void ExpectInstalledDatabaseReleased() {
    TADOConnection exclusive;
    // An exclusive open fails while any other connection still has the file, so success proves the
    // check closed its own.
    exclusive.Mode = TConnectMode::cmShareExclusive;
    exclusive.ConnectionString = AppDbConnectionString(InstallFolder());
    EXPECT_NO_THROW(exclusive.Open());
  }
};

TEST_F(CheckDatabaseVersionTest, ComparesTheFirstRowsVersionWithTheProducts) {
  const TCheckCase cases[] = {
      {"('3.1.5')", 1, ""},
      {"('3.0.0')", 1, ""},
      {"('3.1.6')", 2, ""},
      {"('3.10.0')", 2, ""},
      {"('4')", 1, ""},
      {"('31.5')", 1, ""},
      {"('3.1.6'), ('3.0.0')", 2, ""},
      {"('3.0.0'), ('3.1.6')", 1, ""},
      {"('')", 0, "'' is not a valid integer value"},
      {"(NULL)", 0, "'' is not a valid integer value"},
      {"", 0, "'' is not a valid integer value"},
      {"('3.1.5b')", 0, "'315b' is not a valid integer value"},
      {"(' 3.1.5')", 1, ""},
      {"('+3.1.6')", 2, ""},
      {"('$13B')", 1, ""},
      {"('0x13C')", 2, ""},
      {"('3.1.5 ')", 0, "'315 ' is not a valid integer value"},
      {"('+')", 0, "'+' is not a valid integer value"},
  };
  for (const TCheckCase& c : cases) {
    SCOPED_TRACE(c.rows);
    // Each case builds a new database file rather than adding rows to the previous one.
    std::filesystem::remove(InstalledDb());
    WriteVersionRows(c.rows);
    if (c.result != 0) {
      EXPECT_EQ(CheckDatabaseVersion(), c.result);
    } else {
      try {
        CheckDatabaseVersion();
        ADD_FAILURE() << "no error";
      } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
      }
    }
  }
  // Checked once after all cases, including the ones that threw, so no call may leave the file
  // open.
  ExpectInstalledDatabaseReleased();
}

TEST_F(CheckDatabaseVersionTest, EngineErrorsReachTheCallerAndReleaseTheFile) {
  // The fixture writes no installed database, so this first call meets no file at all.
  EXPECT_THROW(CheckDatabaseVersion(), EDatabaseError) << "no database";

  WriteInstalledDatabase("CREATE TABLE TB_OPERADORA (NR_REGS_OPER VARCHAR(20));");
  EXPECT_THROW(CheckDatabaseVersion(), EDatabaseError) << "no TA_SISTEMA";
  ExpectInstalledDatabaseReleased();

  // Removed so the next database is created in a new file instead of over the previous one.
  std::filesystem::remove(InstalledDb());
  WriteInstalledDatabase("CREATE TABLE TA_SISTEMA (DE_VERSAO_SISTEMA VARCHAR(20));");
  EXPECT_THROW(CheckDatabaseVersion(), EDatabaseError) << "no DE_VERSAO_BANCO";
  ExpectInstalledDatabaseReleased();
}

}  // namespace
