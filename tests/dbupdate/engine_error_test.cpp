// Engine errors say where they happened: the table, when the engine's text
// does not name it, and the database file.
#include <fstream>
#include <functional>

#include "db_test_support.h"
#include "dbupdate/ado_query.h"

namespace {

// Rows the error cases rely on: operator '1' for duplicate keys, one item row whose six key values
// the many-column case repeats, a table with a named CHECK, and 2000 rows of 80 hex characters
// each (the hex of 40 random bytes), so TB_GRANDE fills many pages.
constexpr const char* kTables =
    "INSERT INTO TB_OPERADORA (NR_REGS_OPER) VALUES ('1');"
    "INSERT INTO TB_ITEM_DESP_REAJUSTE (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE,"
    " CD_ITEM_DESP_ASST) VALUES ('1', '2006-03-01 00:00:00', 1, 1, 1, 2);"
    "CREATE TABLE TB_VALOR (VL INTEGER CONSTRAINT VL_POSITIVO CHECK (VL > 0));"
    "CREATE TABLE TB_GRANDE (TX_TEXTO VARCHAR(100));"
    "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 2000)"
    " INSERT INTO TB_GRANDE SELECT hex(randomblob(40)) FROM N;";

class EngineErrorTest : public DbQueryTest {
 protected:
  void SetUp() override {
    // Every row of the test below rebuilds this same file; SetUp only configures the connection,
    // which stays closed until a statement needs it.
    path_ = MakeDatabase("ZEB.mdb", ApplicationSchema() + kTables);
    Configure(connection_, path_);
  }

  // Overwrites bytes in the middle of a page of the table, which the
  // encryption then finds damaged.
  void DamageTable(const std::string& table) {
    // The table's first page is its root page number, read from sqlite_master through the
    // connection. With pages of 1024 bytes, root page 3 gives offset 2*1024 + 512 = 2560, the
    // middle of that page.
    const long page =
        std::stol(Rows(connection_, "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'").at(0));
    // The connection is closed before the file is written, so the engine holds no handle or cached
    // page of the file while its bytes change.
    connection_.Close();
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * 1024 + 512);
    file.write(std::string(16, '\0').data(), 16);
  }

  void Append(const std::string& table, const std::string& column,
              const std::function<void(TField&)>& write) {
    // Each call reopens a SELECT * on the table; the constraint is only checked when Post writes
    // the row.
    OpenQuery("SELECT * FROM " + table);
    query_.Append();
    write(query_.FieldByName(column));
    query_.Post();
  }

  std::string path_;
};

TEST_F(EngineErrorTest, MessagesNameTheTableAndTheFile) {
  struct Row {
    const char* name;
    std::function<void()> action;
    std::string message;  // "<file>" stands for the database's path
  };
  const Row rows[] = {
      {"duplicate key",
       [this] { Append("TB_OPERADORA", "NR_REGS_OPER", [](TField& f) { f.SetAsString("1"); }); },
       "UNIQUE constraint failed: TB_OPERADORA.NR_REGS_OPER (<file>)"},
      // The engine names no table for a key of six columns.
      {"duplicate key of many columns",
       [this] {
         // These values repeat the item row of kTables, with the date given without a time.
         OpenQuery("SELECT * FROM TB_ITEM_DESP_REAJUSTE");
         query_.Append();
         query_.FieldByName("NR_REGS_OPER").SetAsString("1");
         query_.FieldByName("DT_INIC_VIGN").SetAsString("2006-03-01");
         for (const char* key : {"SEQ_COMUNICADO", "SEQ_PLANO", "SEQ_REAJUSTE"})
           query_.FieldByName(key).SetAsInteger(1);
         query_.FieldByName("CD_ITEM_DESP_ASST").SetAsInteger(2);
         query_.Post();
       },
       "UNIQUE constraint failed: TB_ITEM_DESP_REAJUSTE (<file>)"},
      {"null key", [this] { Append("TB_OPERADORA", "NR_REGS_OPER", [](TField& f) { f.Clear(); }); },
       "NOT NULL constraint failed: TB_OPERADORA.NR_REGS_OPER (<file>)"},
      {"check named without the table",
       [this] { Append("TB_VALOR", "VL", [](TField& f) { f.SetAsInteger(0); }); },
       "CHECK constraint failed: VL_POSITIVO: TB_VALOR (<file>)"},
      {"missing table", [this] { OpenQuery("SELECT * FROM TB_NADA"); }, "no such table: TB_NADA (<file>)"},
      {"statement run by Execute",
       [this] { connection_.Execute("INSERT INTO TB_OPERADORA (NR_REGS_OPER) VALUES ('1')"); },
       "UNIQUE constraint failed: TB_OPERADORA.NR_REGS_OPER (<file>)"},
      {"damaged page read through the table",
       [this] {
         DamageTable("TB_GRANDE");
         // Reading every row drives the table's own cursor onto the damaged page, so the message
         // names TB_GRANDE.
         for (OpenQuery("SELECT * FROM TB_GRANDE"); !query_.Eof(); query_.Next()) {
         }
       },
       "database disk image is malformed: TB_GRANDE (<file>)"},
      {"damaged page read by another statement",
       [this] {
         DamageTable("TB_GRANDE");
         // count(*) reads the same damaged pages, but this message carries no table name.
         OpenQuery("SELECT count(*) FROM TB_GRANDE");
       },
       "database disk image is malformed (<file>)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The previous row may have left the query open or the connection closed by DamageTable. Both
    // are closed before the file is removed and rebuilt, so every row starts from an undamaged
    // database.
    query_.Close();
    connection_.Close();
    std::remove(path_.c_str());
    // The same name as in SetUp, so path_ is taken to name the rebuilt file.
    MakeDatabase("ZEB.mdb", ApplicationSchema() + kTables);
    std::string expected = row.message;
    expected.replace(expected.find("<file>"), 6, path_);
    try {
      row.action();
      // Reached only when the action throws nothing; an exception of another type leaves the loop
      // and fails the test.
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
      EXPECT_EQ(std::string(error.what()), expected);
      // The file is also carried on its own, apart from the message text.
      EXPECT_EQ(error.file(), path_);
    }
  }
}

}  // namespace
