// Queries: fields and their types, writes, and the statements of the update.
#include <algorithm>
#include <functional>

#include "db_test_support.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/date_time.h"
#include "dbupdate/field_conversion.h"

namespace {

// One column of each declared type the tests write and read: integer, text, double, currency, date
// and time, boolean and long text.
constexpr const char* kTypesSchema =
    "CREATE TABLE TIPOS (I INTEGER, S VARCHAR(20), F DOUBLE, C CURRENCY, D DATETIME, B BOOLEAN, M LONGTEXT);";

// Turns any std::exception into its message so tests can compare texts, and returns "no error"
// when the action returns. An exception not derived from std::exception still escapes.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no error";
}

class QueryTest : public DbQueryTest {
 protected:
  // Creates the file from sql, then configures and opens connection_ on it, so these tests start
  // connected.
  void OpenDatabase(const std::string& sql) {
    const std::string path = MakeDatabase("ZEB.mdb", sql);
    Configure(connection_, path);
    connection_.Open();
  }
};

TEST_F(QueryTest, WrittenValuesAreStoredInTheColumnsOwnForm) {
  OpenDatabase(kTypesSchema);
  struct Row {
    const char* column;
    std::function<void(TField&)> write;
    const char* stored;  // typeof|text of the stored value
    const char* asString;
  };
  const TDateTime morning = EncodeDateTime(2006, 3, 1, 10, 20, 30);
  const Row rows[] = {
      {"I", [](TField& f) { f.SetAsString("42"); }, "integer|42", "42"},
      {"I", [](TField& f) { f.SetAsFloat(7.0); }, "integer|7", "7"},
      {"I", [](TField& f) { f.SetAsVariant(std::string("-3")); }, "integer|-3", "-3"},
      {"F", [](TField& f) { f.SetAsString("2.5"); }, "real|2.5", "2.5"},
      {"F", [](TField& f) { f.SetAsInteger(0); }, "real|0.0", "0"},
      {"C", [](TField& f) { f.SetAsFloat(0); }, "integer|0", "0"},
      {"C", [](TField& f) { f.SetAsFloat(12.34); }, "real|12.34", "12.34"},
      {"D", [](TField& f) { f.SetAsString("2006-03-01"); }, "text|2006-03-01 00:00:00", "2006-03-01"},
      {"D", [&](TField& f) { f.SetAsDateTime(morning); }, "text|2006-03-01 10:20:30", "2006-03-01 10:20:30"},
      {"D", [&](TField& f) { f.SetAsVariant(morning); }, "text|2006-03-01 10:20:30", "2006-03-01 10:20:30"},
      {"B", [](TField& f) { f.SetAsBoolean(true); }, "integer|1", "True"},
      {"B", [](TField& f) { f.SetAsString("False"); }, "integer|0", "False"},
      {"B", [](TField& f) { f.SetAsInteger(-1); }, "integer|1", "True"},
      {"S", [](TField& f) { f.SetAsInteger(207); }, "text|207", "207"},
      {"S", [](TField& f) { f.SetAsVariant(EncodeDateTime(2006, 3, 1)); }, "text|2006-03-01", "2006-03-01"},
      {"S", [](TField& f) { f.SetAsString("Órteses 'e' próteses"); }, "text|Órteses 'e' próteses",
       "Órteses 'e' próteses"},
      {"M", [](TField& f) { f.SetAsString("00123"); }, "text|00123", "00123"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.column) + " " + row.stored);
    // The table is emptied for each row, so the checks below read its only row.
    connection_.Execute("DELETE FROM TIPOS");
    OpenQuery("SELECT * FROM TIPOS");
    query_.Append();
    row.write(query_.FieldByName(row.column));
    query_.Post();
    // Checked before reopening, on the values that Post left current.
    EXPECT_EQ(query_.FieldByName(row.column).AsString(), row.asString);  // the posted row is current
    const std::string column = row.column;
    // typeof gives the storage class and || '' turns the stored value into its text, so "real|0.0"
    // shows a real stored as zero.
    EXPECT_EQ(Rows(connection_, "SELECT typeof(" + column + "), " + column + " || '' FROM TIPOS"),
              std::vector<std::string>{row.stored});
    // Reopening reads the value back from the file, not from the posted row.
    OpenQuery("SELECT * FROM TIPOS");
    EXPECT_EQ(query_.FieldByName(row.column).AsString(), row.asString);
    // AsVariant must equal the AsString text converted to the field's own type, so the text read
    // and the typed read agree.
    EXPECT_EQ(query_.FieldByName(row.column).AsVariant(),
              ConvertToFieldType(std::string(row.asString), query_.FieldByName(row.column).DataType()));
  }
}

// Amounts are a fixed point of four decimals, as the old engine kept them:
// rounded half to even on write, refused beyond its 64-bit range, and
// rounded on reading a value that another program stored.
TEST_F(QueryTest, CurrencyColumnsHoldFourDecimals) {
  OpenDatabase(kTypesSchema);
  struct Row {
    std::function<void(TField&)> write;
    const char* stored;  // an SQL literal equal to the stored value, or the error
  };
  // The rounding, worked through. 12.345678 gives 12.3457. 0.1 + 0.2 is 0.30000000000000004 and
  // gives 0.3. 1.03125 lies exactly between 1.0312 and 1.0313 and takes the even 2; 1.09375
  // likewise takes the even 8. -0.00004 rounds to zero. The limit lies between 922337203685477.5,
  // which is accepted, and 922337203685478, which is refused.
  const Row rows[] = {
      {[](TField& f) { f.SetAsFloat(12.345678); }, "12.3457"},
      {[](TField& f) { f.SetAsFloat(0.1 + 0.2); }, "0.3"},
      {[](TField& f) { f.SetAsString("12.345678"); }, "12.3457"},
      {[](TField& f) { f.SetAsVariant(std::string("-12.345678")); }, "-12.3457"},
      {[](TField& f) { f.SetAsFloat(1.03125); }, "1.0312"},  // a tie goes to the even digit
      {[](TField& f) { f.SetAsFloat(1.09375); }, "1.0938"},
      {[](TField& f) { f.SetAsFloat(-0.00004); }, "0"},
      {[](TField& f) { f.SetAsInteger(5); }, "5"},
      {[](TField& f) { f.SetAsFloat(922337203685477.5); }, "922337203685477.5"},
      {[](TField& f) { f.SetAsFloat(-922337203685477.5); }, "-922337203685477.5"},
      {[](TField& f) { f.SetAsFloat(922337203685478.0); }, "'922337203685478' is not a valid currency value"},
      {[](TField& f) { f.SetAsInteger(-922337203685478); },
       "'-922337203685478' is not a valid currency value"},
      // The double nearest to the limit's text is beyond the limit.
      {[](TField& f) { f.SetAsString("922337203685477.5807"); },
       "'922337203685477.5807' is not a valid currency value"},
      {[](TField& f) { f.SetAsString("1e20"); }, "'1e20' is not a valid currency value"},
      {[](TField& f) { f.SetAsString("x"); }, "'x' is not a valid currency value"},
      {[](TField& f) { f.SetAsDateTime(EncodeDateTime(2006, 3, 1)); },
       "'2006-03-01' is not a valid currency value"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    connection_.Execute("DELETE FROM TIPOS");
    OpenQuery("SELECT * FROM TIPOS");
    query_.Append();
    // Only the setter runs inside ErrorOf, so a refused value is caught before Post.
    const std::string error = ErrorOf([&] { row.write(query_.FieldByName("C")); });
    if (error != "no error") {
      EXPECT_EQ(error, row.stored);
      EXPECT_TRUE(query_.FieldByName("C").IsNull());  // the refused value left nothing
      // Post is skipped. The pending append is discarded when the next row's OpenQuery changes the
      // statement, which closes the query.
      continue;
    }
    query_.Post();
    // The SQL comparison with the literal gives "1" only when the stored value equals it exactly.
    EXPECT_EQ(Rows(connection_, std::string("SELECT C = ") + row.stored + " FROM TIPOS"),
              std::vector<std::string>{"1"});
    OpenQuery("SELECT * FROM TIPOS");
    // AsFloat returns the stored amount, equal to the double parsed from the same literal.
    EXPECT_EQ(query_.FieldByName("C").AsFloat(), std::stod(row.stored));
  }

  // Execute stores these values as the engine parses them, without the four-decimal rounding, as
  // another program would.
  connection_.Execute("DELETE FROM TIPOS; INSERT INTO TIPOS (C) VALUES (12.345678), (0.1 + 0.2), (1e20)");
  OpenQuery("SELECT C FROM TIPOS");
  // Reading rounds: 12.345678 comes back as 12.3457, both as a double and as a variant.
  EXPECT_EQ(query_.Fields(0).AsFloat(), 12.3457);
  EXPECT_EQ(query_.Fields(0).AsVariant(), TVariant(12.3457));
  query_.Next();
  EXPECT_EQ(query_.Fields(0).AsString(), "0.3");
  query_.Next();
  // 1e20 is beyond the range, so a numeric read fails, and the message quotes the value in the
  // engine's text form, 1e+20.
  EXPECT_EQ(ErrorOf([&] { query_.Fields(0).AsFloat(); }), "'1e+20' is not a valid currency value");
  EXPECT_EQ(query_.Fields(0).AsString(), "1e+20");  // shown as stored
}

TEST_F(QueryTest, NullReadsAsEmptyZeroAndFalse) {
  OpenDatabase(std::string(kTypesSchema) + "INSERT INTO TIPOS (I) VALUES (NULL);");
  OpenQuery("SELECT * FROM TIPOS");
  ASSERT_EQ(query_.FieldCount(), 7);
  for (int i = 0; i < query_.FieldCount(); ++i) {
    TField& field = query_.Fields(i);
    SCOPED_TRACE(field.FieldName());
    EXPECT_TRUE(field.IsNull());
    EXPECT_EQ(field.AsString(), "");
    EXPECT_EQ(field.AsInteger(), 0);
    EXPECT_EQ(field.AsFloat(), 0.0);
    EXPECT_FALSE(field.AsBoolean());
    // A null reads as the default TDateTime and as the empty variant.
    EXPECT_EQ(field.AsDateTime(), TDateTime{});
    EXPECT_EQ(field.AsVariant(), TVariant{});
  }
}

TEST_F(QueryTest, ClearAndEmptyTextStoreNull) {
  OpenDatabase(kTypesSchema);
  OpenQuery("SELECT * FROM TIPOS");
  query_.Append();
  query_.FieldByName("I").SetAsInteger(5);
  query_.FieldByName("I").Clear();
  // Empty text makes the date column null, but it stays empty text in the VARCHAR column, as the
  // typeof check shows.
  query_.FieldByName("D").SetAsString("");
  query_.FieldByName("S").SetAsString("");
  query_.Post();
  EXPECT_EQ(Rows(connection_, "SELECT typeof(I), typeof(D), typeof(S) FROM TIPOS"),
            std::vector<std::string>{"null|null|text"});
}

TEST_F(QueryTest, BooleansReadMinusOneAndAnyOtherNumberAsTrue) {
  // Read back, -1, 5 and 1 are True and 0 is False; the stored texts 'S' and 'N' read as True and
  // False.
  OpenDatabase(std::string(kTypesSchema) + "INSERT INTO TIPOS (B) VALUES (-1), (5), (0), (1), ('S'), ('N');");
  std::vector<std::string> read;
  for (OpenQuery("SELECT B FROM TIPOS"); !query_.Eof(); query_.Next()) {
    read.push_back(query_.Fields(0).AsString() + (query_.Fields(0).AsBoolean() ? "+" : "-"));
  }
  EXPECT_EQ(read, (std::vector<std::string>{"True+", "True+", "False-", "True+", "True+", "False-"}));
}

TEST_F(QueryTest, StoredValuesOfAnotherTypeReadAsTheyAreOrFailClearly) {
  // Values that the columns' types would refuse on write are put in directly by SQL.
  OpenDatabase(std::string(kTypesSchema) + "INSERT INTO TIPOS (I, D) VALUES ('abc', '01/03/2006');");
  OpenQuery("SELECT I, D FROM TIPOS");
  EXPECT_EQ(query_.Fields(0).AsString(), "abc");
  // Text in an integer column counts as a value, not as null.
  EXPECT_FALSE(query_.Fields(0).IsNull());
  EXPECT_EQ(ErrorOf([&] { query_.Fields(0).AsInteger(); }), "'abc' is not a valid integer value");
  EXPECT_EQ(query_.Fields(1).AsString(), "01/03/2006");
  // Day-first text is not parsed as a date; the message quotes the stored text.
  EXPECT_EQ(ErrorOf([&] { query_.Fields(1).AsDateTime(); }), "'01/03/2006' is not a valid date and time");
}

TEST_F(QueryTest, ValuesAColumnCannotTakeRaiseConversionErrors) {
  OpenDatabase(kTypesSchema);
  OpenQuery("SELECT * FROM TIPOS");
  query_.Append();
  struct Row {
    const char* column;
    std::function<void(TField&)> write;
    const char* message;
  };
  // Refused conversions include a fraction into an integer, a number into a date (there are no
  // serial day numbers), and a date into an integer, whose text the message quotes.
  const Row rows[] = {
      {"I", [](TField& f) { f.SetAsString("abc"); }, "'abc' is not a valid integer value"},
      {"I", [](TField& f) { f.SetAsFloat(1.5); }, "'1.5' is not a valid integer value"},
      {"F", [](TField& f) { f.SetAsString("x"); }, "'x' is not a valid floating point value"},
      {"D", [](TField& f) { f.SetAsString("x"); }, "'x' is not a valid date and time"},
      {"D", [](TField& f) { f.SetAsInteger(38777); }, "'38777' is not a valid date and time"},
      {"B", [](TField& f) { f.SetAsString("x"); }, "'x' is not a valid boolean value"},
      {"I", [](TField& f) { f.SetAsDateTime(EncodeDateTime(2006, 3, 1)); },
       "'2006-03-01' is not a valid integer value"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ErrorOf([&] { row.write(query_.FieldByName(row.column)); }), row.message);
    // All the rows write to the same appended row; each refusal must leave its column null.
    EXPECT_TRUE(query_.FieldByName(row.column).IsNull());  // the failed write left nothing
  }
  query_.Cancel();
  // After Cancel the query is browsing again, so a field write is refused before any conversion.
  EXPECT_EQ(ErrorOf([&] { query_.FieldByName("I").SetAsInteger(1); }), "Dataset not in edit or insert mode");
}

TEST_F(QueryTest, FieldsAreFoundWithoutRegardToCase) {
  OpenDatabase(ApplicationSchema());
  OpenQuery("SELECT * FROM tb_plano_reajuste");
  std::vector<std::string> names;
  for (int i = 0; i < query_.FieldCount(); ++i) names.push_back(query_.Fields(i).FieldName());
  // The names come back as the table declares them, even though the statement named the table in
  // lower case.
  EXPECT_EQ(names, (std::vector<std::string>{"NR_REGS_OPER", "SEQ_PLANO", "NR_REG_PLANO", "DE_PLANO"}));
  // FieldByName and FindField match names without regard to case and return the same TField object
  // as Fields(i).
  EXPECT_EQ(&query_.FieldByName("SEQ_Plano"), &query_.Fields(1));
  EXPECT_EQ(query_.FindField("seq_plano"), &query_.Fields(1));
  // FindField gives nullptr for a partial name, where FieldByName throws.
  EXPECT_EQ(query_.FindField("NR_REG"), nullptr);
  EXPECT_EQ(ErrorOf([&] { query_.FieldByName("VERSAO_ZEB"); }), "Field 'VERSAO_ZEB' not found");
  EXPECT_EQ(query_.FieldByName("SEQ_PLANO").DataType(), TFieldType::ftInteger);
}

TEST_F(QueryTest, TableNamesInAnotherCaseReadAndWriteTheTable) {
  OpenDatabase(ApplicationSchema());
  // The table named in mixed case is still a single table, so the query can write to it.
  OpenQuery("select * from Tb_Operadora order by nr_regs_oper");
  query_.Append();
  query_.FieldByName("nr_regs_oper").SetAsString("123456");
  query_.Post();
  // The appended row lands in TB_OPERADORA.
  EXPECT_EQ(Rows(connection_, "SELECT NR_REGS_OPER FROM TB_OPERADORA"), std::vector<std::string>{"123456"});
}

TEST_F(QueryTest, ChangingTheStatementClosesTheQuery) {
  OpenDatabase(ApplicationSchema());
  OpenQuery("SELECT * FROM TA_SISTEMA");
  EXPECT_TRUE(query_.Active());
  // Adding a line to a live statement closes the query, which then reports Eof.
  query_.SQL.Add("WHERE 1 = 0");
  EXPECT_FALSE(query_.Active());
  EXPECT_TRUE(query_.Eof());
  query_.Open();
  // Text joins the lines with \n, so the WHERE line follows the SELECT.
  EXPECT_EQ(query_.SQL.Text(), "SELECT * FROM TA_SISTEMA\nWHERE 1 = 0");
  EXPECT_TRUE(query_.Eof());
  query_.SQL.Clear();
  // Clearing closes the query too; the Close after it must do nothing.
  EXPECT_FALSE(query_.Active());
  query_.Close();  // harmless when closed
}

TEST_F(QueryTest, OpeningAStatementWithoutRowsFailsBeforeRunningIt) {
  OpenDatabase(ApplicationSchema());
  OpenQuery("SELECT * FROM TA_SISTEMA");
  query_.SQL.Clear();
  query_.SQL.Add("DELETE FROM TA_SISTEMA");
  // A statement that yields no rows is refused before it runs, so the DELETE leaves TA_SISTEMA's
  // one row in place.
  EXPECT_EQ(ErrorOf([&] { query_.Open(); }), "The statement returns no rows");
  EXPECT_FALSE(query_.Active());
  EXPECT_EQ(Rows(connection_, "SELECT count(*) FROM TA_SISTEMA"), std::vector<std::string>{"1"});
  query_.SQL.Clear();
  query_.SQL.Add("SELECT * FROM TB_NADA");
  // Engine errors raised on Open carry the file name as well.
  EXPECT_EQ(ErrorOf([&] { query_.Open(); }), "no such table: TB_NADA (" + connection_.FileName() + ")");
  TADOQuery orphan;
  orphan.SQL.Add("SELECT 1");
  // A query made without a connection cannot open.
  EXPECT_EQ(ErrorOf([&] { orphan.Open(); }), "Missing Connection or ConnectionString");
}

TEST_F(QueryTest, AQueryOpensItsClosedConnection) {
  OpenDatabase(ApplicationSchema());
  connection_.Close();
  // connection_ was closed after setup; opening the query opens it again and reads the shipped
  // version text.
  OpenQuery("SELECT DE_VERSAO_BANCO FROM TA_SISTEMA");
  EXPECT_TRUE(connection_.Connected());
  EXPECT_EQ(query_.FieldByName("DE_VERSAO_BANCO").AsString(), "3.1.5");
}

TEST_F(QueryTest, AppendedRowsAreSeenByLaterQueriesOfTheConnection) {
  // The query's own result stays open on the first row while the rows are
  // posted and committed in groups.
  OpenDatabase(ApplicationSchema() +
               "INSERT INTO TB_PLANO_REAJUSTE (NR_REGS_OPER, SEQ_PLANO) VALUES ('0', 0);");
  OpenQuery("SELECT * FROM TB_PLANO_REAJUSTE");
  // 12000 appends are made while the result stays open on the seeded row; each Post writes one
  // row.
  for (int plan = 1; plan <= 12000; ++plan) {
    query_.Append();
    query_.FieldByName("NR_REGS_OPER").SetAsString("1");
    query_.FieldByName("SEQ_PLANO").SetAsInteger(plan);
    query_.Post();
  }
  EXPECT_EQ(Rows(connection_, "SELECT count(*), max(SEQ_PLANO) FROM TB_PLANO_REAJUSTE"),
            std::vector<std::string>{"12001|12000"});
  // Starts at -1 so that the first row, SEQ_PLANO 0, matches ++rows = 0; the last row is 12000.
  int rows = -1;
  for (OpenQuery("SELECT * FROM TB_PLANO_REAJUSTE ORDER BY SEQ_PLANO"); !query_.Eof(); query_.Next()) {
    EXPECT_EQ(query_.FieldByName("SEQ_PLANO").AsInteger(), ++rows);
  }
  EXPECT_EQ(rows, 12000);
}

TEST_F(QueryTest, AppendEditCancelAndDelete) {
  OpenDatabase(ApplicationSchema() +
               "INSERT INTO TB_OPERADORA (NR_REGS_OPER, DE_RAZAO_SOCIAL) VALUES ('1', 'Um'), ('2', 'Dois'), "
               "('3', 'Tres');");
  const std::string all = "SELECT NR_REGS_OPER, DE_RAZAO_SOCIAL FROM TB_OPERADORA ORDER BY 1";
  OpenQuery("SELECT * FROM TB_OPERADORA ORDER BY NR_REGS_OPER");

  // A row being appended is discarded by Delete, Cancel or Close.
  for (const std::function<void()>& discard : std::vector<std::function<void()>>{
           [&] { query_.Delete(); }, [&] { query_.Cancel(); }, [&] { query_.Close(); }}) {
    // Each discard is tried on a fresh append of '9'; after the Close the query is reopened first.
    if (!query_.Active()) query_.Open();
    query_.Append();
    query_.FieldByName("NR_REGS_OPER").SetAsString("9");
    discard();
  }
  // None of the three appends reached the table.
  EXPECT_EQ(Rows(connection_, all), (std::vector<std::string>{"1|Um", "2|Dois", "3|Tres"}));

  // Edit the second row; the posted values are current, Next goes on.
  query_.Open();
  // The last discard closed the query, so the Open above puts it on '1' again and Next moves to
  // '2'.
  query_.Next();
  query_.Edit();
  query_.FieldByName("DE_RAZAO_SOCIAL").SetAsString("Segunda");
  EXPECT_EQ(query_.FieldByName("DE_RAZAO_SOCIAL").AsString(), "Segunda");
  query_.Post();
  // After Post the edited value stays current on the same row.
  EXPECT_EQ(query_.FieldByName("DE_RAZAO_SOCIAL").AsString(), "Segunda");
  query_.Next();
  EXPECT_EQ(query_.FieldByName("NR_REGS_OPER").AsString(), "3");

  // Cancelled edit: nothing changes.
  query_.Edit();
  query_.FieldByName("DE_RAZAO_SOCIAL").SetAsString("Outra");
  query_.Cancel();
  // Cancel restores the stored text on the current row.
  EXPECT_EQ(query_.FieldByName("DE_RAZAO_SOCIAL").AsString(), "Tres");
  EXPECT_EQ(Rows(connection_, all), (std::vector<std::string>{"1|Um", "2|Segunda", "3|Tres"}));

  // Delete the first row: the next one becomes current.
  query_.First();
  // With '1' gone, the cursor is on '2'.
  query_.Delete();
  EXPECT_EQ(query_.FieldByName("NR_REGS_OPER").AsString(), "2");
  EXPECT_EQ(Rows(connection_, all), (std::vector<std::string>{"2|Segunda", "3|Tres"}));

  // Moving off a row being appended stores it, as the dataset always did.
  query_.Append();
  query_.FieldByName("NR_REGS_OPER").SetAsString("4");
  query_.Next();
  // The stored row keeps its null name, which Rows shows as \N.
  EXPECT_EQ(Rows(connection_, all), (std::vector<std::string>{"2|Segunda", "3|Tres", "4|\\N"}));

  // The move stored the row and ended insert mode, so Post has nothing to post.
  EXPECT_EQ(ErrorOf([&] { query_.Post(); }), "Dataset not in edit or insert mode");
  OpenQuery("SELECT * FROM TB_OPERADORA WHERE 1 = 0");
  // An empty result has no current row to edit.
  EXPECT_EQ(ErrorOf([&] { query_.Edit(); }), "Cannot perform this operation on an empty dataset");
}

TEST_F(QueryTest, AJoinCannotBeWritten) {
  OpenDatabase(ApplicationSchema());
  // A join, a column list and an alias are each refused; these are the same statements
  // FindSingleTableSelect does not recognise.
  for (const char* sql : {"SELECT * FROM TB_REAJUSTE AS R , TB_Comunicado C",
                          "SELECT NR_REGS_OPER FROM TB_OPERADORA", "SELECT * FROM TB_OPERADORA O"}) {
    OpenQuery(sql);
    EXPECT_EQ(ErrorOf([&] { query_.Append(); }),
              "Cannot modify a read-only dataset: only a statement that reads one table "
              "(SELECT * FROM <table>) can append, edit or delete rows")
        << sql;
  }
}

TEST_F(QueryTest, AFailedPostKeepsTheRowsPostedBeforeIt) {
  OpenDatabase(ApplicationSchema());
  OpenQuery("SELECT * FROM TB_OPERADORA");
  for (const char* registration : {"1", "2", "3"}) {
    query_.Append();
    query_.FieldByName("NR_REGS_OPER").SetAsString(registration);
    query_.Post();
  }
  query_.Append();
  query_.FieldByName("NR_REGS_OPER").SetAsString("2");
  // The duplicate '2' fails at Post, and the message carries the file name.
  EXPECT_EQ(ErrorOf([&] { query_.Post(); }),
            "UNIQUE constraint failed: TB_OPERADORA.NR_REGS_OPER (" + connection_.FileName() + ")");
  // Another connection sees the three rows while this one is still open.
  TADOConnection other;
  // A second connection on the same file sees what the first one has already committed.
  Configure(other, connection_.FileName());
  EXPECT_EQ(Rows(other, "SELECT NR_REGS_OPER FROM TB_OPERADORA ORDER BY 1"),
            (std::vector<std::string>{"1", "2", "3"}));
  other.Close();
  // The refused row is still pending: it can be corrected and posted.
  query_.FieldByName("NR_REGS_OPER").SetAsString("4");
  query_.Post();
  EXPECT_EQ(Rows(connection_, "SELECT count(*) FROM TB_OPERADORA"), std::vector<std::string>{"4"});
}

// The completion's statements, line by line as the update sends them.
class CompletionStatementTest : public QueryTest {
 protected:
  void SetUp() override {
    // Every row has operator O'1, with a quote. The data has flags S, s, N and null, versions that
    // order differently as text, a null version, and one item dated 2006-03-02 beside those of
    // 2006-03-01.
    OpenDatabase(
        ApplicationSchema() +
        "INSERT INTO TB_COMUNICADO (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, VERSAO_ZEB) VALUES"
        " ('O''1', '2006-03-01 00:00:00', 1, '3.0.0'),"
        " ('O''1', '2005-03-01 00:00:00', 1, '2.0.7'),"
        " ('O''1', '2007-03-01 00:00:00', 2, '10.0.0'),"
        " ('O''1', '2008-03-01 00:00:00', 3, '3.1.5'),"
        " ('O''1', '2009-03-01 00:00:00', 4, NULL);"
        "INSERT INTO TB_REAJUSTE (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE,"
        " LG_INT_FRANQ_COPART) VALUES"
        " ('O''1', '2006-03-01 00:00:00', 1, 1, 1, 'S'),"
        " ('O''1', '2006-03-01 00:00:00', 1, 2, 1, 'N'),"
        " ('O''1', '2006-03-01 00:00:00', 1, 3, 1, 's'),"
        " ('O''1', '2006-03-01 00:00:00', 1, 4, 1, NULL),"
        " ('O''1', '2005-03-01 00:00:00', 1, 1, 1, 'S'),"
        " ('O''1', '2007-03-01 00:00:00', 2, 1, 1, 'S'),"
        " ('O''1', '2008-03-01 00:00:00', 3, 1, 7, 'S'),"
        " ('O''1', '2009-03-01 00:00:00', 4, 1, 1, 'S');"
        "INSERT INTO TB_ITEM_DESP_REAJUSTE (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO,"
        " SEQ_REAJUSTE, CD_ITEM_DESP_ASST) VALUES"
        " ('O''1', '2006-03-01 00:00:00', 1, 1, 1, 7),"
        " ('O''1', '2006-03-01 00:00:00', 1, 1, 1, 2),"
        " ('O''1', '2006-03-01 00:00:00', 1, 2, 1, 3),"
        " ('O''1', '2006-03-02 00:00:00', 1, 1, 1, 4);");
  }
};

TEST_F(CompletionStatementTest, DrivingStatementSelectsByFlagAndVersion) {
  query_.SQL.Clear();
  query_.SQL.Add("SELECT R.NR_REGS_OPER, R.DT_INIC_VIGN, R.SEQ_PLANO, R.SEQ_REAJUSTE, R.SEQ_COMUNICADO");
  query_.SQL.Add("FROM TB_REAJUSTE AS R , TB_Comunicado C");
  query_.SQL.Add("WHERE");
  query_.SQL.Add("R.NR_REGS_OPER = C.NR_REGS_OPER");
  query_.SQL.Add("and        R.DT_INIC_VIGN   = C.DT_INIC_VIGN");
  query_.SQL.Add("and        R.SEQ_COMUNICADO =  C.SEQ_COMUNICADO");
  query_.SQL.Add("and       R.LG_INT_FRANQ_COPART =  'S'");
  query_.SQL.Add("and c.Versao_zeb >= '3.0.0'");
  // Lines()[4] and [5] count from zero; their lengths pin the runs of spaces inside them.
  ASSERT_EQ(query_.SQL.Lines()[4].size(), 44u);
  ASSERT_EQ(query_.SQL.Lines()[5].size(), 47u);
  query_.Open();
  std::vector<std::string> rows;
  for (; !query_.Eof(); query_.Next()) {
    // SEQ_PLANO is read through AsInteger and the others through AsString; a midnight date shows
    // without a time.
    rows.push_back(query_.FieldByName("NR_REGS_OPER").AsString() + "|" +
                   query_.FieldByName("DT_INIC_VIGN").AsString() + "|" +
                   std::to_string(query_.FieldByName("SEQ_PLANO").AsInteger()) + "|" +
                   query_.FieldByName("SEQ_REAJUSTE").AsString() + "|" +
                   query_.FieldByName("SEQ_COMUNICADO").AsString());
    // A date column in a join still reads as a TDateTime.
    EXPECT_TRUE(std::holds_alternative<TDateTime>(query_.FieldByName("DT_INIC_VIGN").AsVariant()));
  }
  // The statement has no ORDER BY, so the rows are sorted before comparing.
  std::sort(rows.begin(), rows.end());
  // "=" on the flag ignores letter case ('s' is 'S'); ">=" orders digits byte
  // by byte, so "10.0.0" and null stay out and "3.1.5" comes in.
  EXPECT_EQ(rows, (std::vector<std::string>{"O'1|2006-03-01|1|1|1", "O'1|2006-03-01|3|1|1",
                                            "O'1|2008-03-01|1|7|3"}));
}

// The key columns' collation is their index's: the item query stays a
// search of the primary key, with the date alone or with a time of day.
TEST_F(CompletionStatementTest, ItemStatementSearchesThePrimaryKey) {
  // The same statement is run with a date alone and with a time of day.
  for (const char* start : {"#03/01/2006#", "#03/01/2006 14:30:00#"}) {
    SCOPED_TRACE(start);
    query_.SQL.Clear();
    query_.SQL.Add("EXPLAIN QUERY PLAN SELECT * FROM TB_ITEM_DESP_REAJUSTE");
    query_.SQL.Add("where");
    query_.SQL.Add("NR_REGS_OPER = 'O''1'");
    query_.SQL.Add(std::string(" and DT_INIC_VIGN =") + start);
    query_.SQL.Add(" and SEQ_COMUNICADO = 1");
    query_.SQL.Add(" and SEQ_Plano      = 1");
    query_.SQL.Add(" and SEQ_REAJUSTE   = 1");
    query_.SQL.Add("order by  SEQ_COMUNICADO");
    std::vector<std::string> plan;
    for (query_.Open(); !query_.Eof(); query_.Next()) plan.push_back(query_.FieldByName("detail").AsString());
    // A single plan line: all five key columns are searched by equality in the primary key's
    // index, and there is no separate sort for the ORDER BY.
    EXPECT_EQ(plan,
              std::vector<std::string>{
                  "SEARCH TABLE TB_ITEM_DESP_REAJUSTE USING INDEX sqlite_autoindex_TB_ITEM_DESP_REAJUSTE_1"
                  " (NR_REGS_OPER=? AND DT_INIC_VIGN=? AND SEQ_COMUNICADO=? AND SEQ_PLANO=? AND"
                  " SEQ_REAJUSTE=?)"});
  }
}

TEST_F(CompletionStatementTest, ItemStatementFindsTheItemsOfOneReadjustmentByItsDate) {
  const TDateTime start = EncodeDateTime(2006, 3, 1);
  auto openItems = [&](std::int64_t plan) {
    query_.SQL.Clear();
    query_.SQL.Add("SELECT * FROM TB_ITEM_DESP_REAJUSTE");
    query_.SQL.Add("where");
    query_.SQL.Add("NR_REGS_OPER = 'O''1'");
    // FormatDateTime gives 03/01/2006, as the check below shows, and the Jet translation turns
    // that into the stored text.
    query_.SQL.Add(" and DT_INIC_VIGN =#" + FormatDateTime("mm/dd/yyyy", start) + "#");
    query_.SQL.Add(" and SEQ_COMUNICADO = 1");
    query_.SQL.Add(" and SEQ_Plano      = " + std::to_string(plan));
    query_.SQL.Add(" and SEQ_REAJUSTE   = 1");
    query_.SQL.Add("order by  SEQ_COMUNICADO");
    query_.Open();
  };
  auto codes = [&] {
    std::vector<std::int64_t> found;
    for (; !query_.Eof(); query_.Next()) found.push_back(query_.FieldByName("CD_ITEM_DESP_ASST").AsInteger());
    std::sort(found.begin(), found.end());
    return found;
  };
  openItems(1);
  EXPECT_EQ(query_.SQL.Lines()[3], " and DT_INIC_VIGN =#03/01/2006#");
  // Plan 1 on 2006-03-01 has codes 7 and 2; code 4 is dated 2006-03-02 and code 3 belongs to plan
  // 2.
  EXPECT_EQ(codes(), (std::vector<std::int64_t>{2, 7}));
  // The item statement reads one table with SELECT *, so its result accepts appends despite the
  // WHERE.
  query_.Append();
  query_.FieldByName("NR_REGS_OPER").SetAsString("O'1");
  // The date and SEQ_COMUNICADO are given as text and converted to their columns' types.
  query_.FieldByName("DT_INIC_VIGN").SetAsString("2006-03-01");
  query_.FieldByName("SEQ_COMUNICADO").SetAsString("1");
  query_.FieldByName("SEQ_PLANO").SetAsInteger(1);
  query_.FieldByName("SEQ_REAJUSTE").SetAsInteger(1);
  query_.FieldByName("CD_ITEM_DESP_ASST").SetAsInteger(6);
  // Column names written in mixed case still resolve.
  for (const char* column : {"VL_FRANQUIA_ITEM_ANTES", "VL_FRANQUIA_ITEM_Apos", "PC_FRANQUIA_ITEM_ANTES",
                             "PC_FRANQUIA_ITEM_Apos"}) {
    query_.FieldByName(column).SetAsFloat(0);
  }
  query_.FieldByName("TX_OBSERVACAO").SetAsString("");
  query_.Post();
  // Reopening with plan 2 finds only code 3.
  openItems(2);  // the same statement with other values
  EXPECT_EQ(codes(), (std::vector<std::int64_t>{3}));
  openItems(1);
  // The appended code 6 now matches the same statement for plan 1.
  EXPECT_EQ(codes(), (std::vector<std::int64_t>{2, 6, 7}));
  // In storage the date text has gained its midnight time, the zero amount reads as 0, and the
  // empty observation stays empty text rather than null.
  EXPECT_EQ(Rows(connection_,
                 "SELECT DT_INIC_VIGN || '', VL_FRANQUIA_ITEM_Apos, TX_OBSERVACAO FROM TB_ITEM_DESP_REAJUSTE"
                 " WHERE CD_ITEM_DESP_ASST = 6"),
            std::vector<std::string>{"2006-03-01 00:00:00|0|"});
}

}  // namespace
