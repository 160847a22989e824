// Locate: matches of typed values as their columns compare them, from an
// index built once per result.
#include <functional>

#include "db_test_support.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/date_time.h"
#include "dbupdate/field_conversion.h"

namespace {

class LocateTest : public DbQueryTest {
 protected:
  void SetUp() override {
    // TB_PLANO_REAJUSTE gets '1234567' beside '123456' to test partial matches, and 'Ç' for a
    // letter outside ASCII. TB_COMUNICADO gets versions that order differently as text and as
    // numbers, plus one empty version.
    const std::string path = MakeDatabase(
        "ZEB.mdb",
        ApplicationSchema() +
            "INSERT INTO TB_PLANO_REAJUSTE (NR_REGS_OPER, SEQ_PLANO, NR_REG_PLANO) VALUES"
            " ('123456', 1, '4567'), ('123456', 2, '999999999'), ('ABC', 1, 'abc-1'),"
            " ('Ç', 1, 'cedilha'), ('1234567', 1, 'longer');"
            // A table as a schema without the collation made it.
            "CREATE TABLE TB_PLANO_ANTIGO (NR_REGS_OPER VARCHAR(20), SEQ_PLANO INTEGER,"
            " NR_REG_PLANO VARCHAR(20));"
            "INSERT INTO TB_PLANO_ANTIGO VALUES ('ABC', 1, 'abc-1'), ('abc', 1, 'abc-lower');"
            "INSERT INTO TB_COMUNICADO (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, VERSAO_ZEB) VALUES"
            " ('123456', '2006-03-01 00:00:00', 1, '3.0.0'),"
            " ('123456', '2005-03-01 00:00:00', 1, '2.0.7'),"
            " ('123456', '2007-03-01 00:00:00', 1, '10.0.0'),"
            " ('123456', '2008-03-01 00:00:00', 2, '3.1.5'),"
            " ('123456', '2009-03-01 00:00:00', 3, '');");
    Configure(connection_, path);
  }
};

// Each key compares as its column does: texts without regard to ASCII
// letter case on a NOCASE column (the shipped schema), exactly on any other
// column or expression; no partial match anywhere.
TEST_F(LocateTest, PlanLookupMatchesBothKeysAsTheirColumnsCompare) {
  // Three sources of the same key columns: the shipped NOCASE column, a column with no collation,
  // and an expression, which has no column collation and so compares exactly.
  const std::string shipped = "SELECT * FROM TB_PLANO_REAJUSTE";
  const std::string binary = "SELECT * FROM TB_PLANO_ANTIGO";
  const std::string expression =
      "SELECT SEQ_PLANO, NR_REGS_OPER || '' AS NR_REGS_OPER, NR_REG_PLANO FROM TB_PLANO_REAJUSTE";
  struct Row {
    // A reference: the three statements above outlive this table of rows.
    const std::string& statement;
    std::vector<TVariant> values;
    const char* found;  // NR_REG_PLANO of the row found, or nullptr
  };
  // Each values list follows the key order SEQ_Plano then nr_regs_oper, so values[0] is the plan
  // number and values[1] is the operator.
  const Row rows[] = {
      {shipped, {std::int64_t{2}, std::string("123456")}, "999999999"},
      {shipped, {std::int64_t{1}, std::string("123456")}, "4567"},
      {shipped, {std::int64_t{1}, std::string("ABC")}, "abc-1"},
      {shipped, {std::int64_t{1}, std::string("abc")}, "abc-1"},
      {shipped, {std::int64_t{1}, std::string("aBc")}, "abc-1"},
      {shipped, {std::string("1"), std::string("1234567")}, "longer"},  // converted to the column's type
      {shipped, {std::int64_t{1}, std::string("Ç")}, "cedilha"},
      {shipped, {std::int64_t{1}, std::string("ç")}, nullptr},  // the collation knows ASCII only
      {shipped, {std::int64_t{3}, std::string("123456")}, nullptr},
      {shipped, {std::int64_t{1}, std::string("12345")}, nullptr},  // no partial match
      {shipped, {std::int64_t{1}, std::string("123456 ")}, nullptr},
      {shipped, {std::string("x"), std::string("123456")}, nullptr},  // no integer is "x"
      {shipped, {TVariant{}, std::string("123456")}, nullptr},
      {binary, {std::int64_t{1}, std::string("ABC")}, "abc-1"},
      {binary, {std::int64_t{1}, std::string("abc")}, "abc-lower"},
      {binary, {std::int64_t{1}, std::string("aBc")}, nullptr},
      {expression, {std::int64_t{1}, std::string("ABC")}, "abc-1"},
      {expression, {std::int64_t{1}, std::string("abc")}, nullptr},
  };
  for (const Row& row : rows) {
    // values[1] is the operator text, the key that differs most between rows.
    SCOPED_TRACE(row.statement + " " + VariantToString(row.values[1]));
    // The query is reopened only when the statement changes, so consecutive rows search one open
    // result and the index built for it.
    if (!query_.Active() || query_.SQL.Text() != row.statement) OpenQuery(row.statement);
    // The key names are written in a different letter case from the columns, so their lookup
    // ignores case.
    const bool found = query_.Locate("SEQ_Plano;nr_regs_oper", row.values);
    EXPECT_EQ(found, row.found != nullptr);
    if (found) {
      EXPECT_EQ(query_.FieldByName("NR_REG_PLANO").AsString(), row.found);
    }
  }
}

TEST_F(LocateTest, CommuniqueLookupComparesTheDateAsADateTime) {
  // The WHERE compares versions as text and keeps only those at or above '3.0.0', which leaves
  // 3.0.0 and 3.1.5; the misses below are rows this filter dropped.
  OpenQuery("SELECT * FROM TB_COMUNICADO WHERE VERSAO_ZEB >= '3.0.0'");
  const std::string keys = "SEQ_COMUNICADO;NR_REGS_OPER;Dt_INIC_VIGN";
  auto locate = [&](std::int64_t seq, TDateTime date) {
    return query_.Locate(keys, {seq, std::string("123456"), date});
  };
  // A TDateTime key matches the stored text '2006-03-01 00:00:00'.
  EXPECT_TRUE(locate(1, EncodeDateTime(2006, 3, 1)));
  EXPECT_EQ(query_.FieldByName("VERSAO_ZEB").AsString(), "3.0.0");
  EXPECT_TRUE(locate(2, EncodeDateTime(2008, 3, 1)));
  EXPECT_EQ(query_.FieldByName("VERSAO_ZEB").AsString(), "3.1.5");
  // One second later no longer matches: dates compare down to the second.
  EXPECT_FALSE(locate(1, EncodeDateTime(2006, 3, 1, 0, 0, 1)));
  EXPECT_FALSE(locate(1, EncodeDateTime(2005, 3, 1)));  // "2.0.7" is below "3.0.0"
  EXPECT_FALSE(locate(1, EncodeDateTime(2007, 3, 1)));  // so is "10.0.0", byte by byte
  EXPECT_FALSE(locate(3, EncodeDateTime(2009, 3, 1)));  // and the empty text
  // A date given as text is converted to the column's type before comparing, and matches too.
  EXPECT_TRUE(query_.Locate(keys, {std::int64_t{1}, std::string("123456"), std::string("2006-03-01")}));
}

TEST_F(LocateTest, TheFoundRowIsCurrentAndNextGoesOnFromIt) {
  // Ordered by date, the versions run 2.0.7, 3.0.0, 10.0.0, 3.1.5 and then the empty one.
  OpenQuery("SELECT * FROM TB_COMUNICADO ORDER BY DT_INIC_VIGN");
  ASSERT_TRUE(query_.Locate("DT_INIC_VIGN", {EncodeDateTime(2007, 3, 1)}));
  std::vector<std::string> rest;
  // Iteration starts at the located 2007 row, so the two earlier rows are not visited.
  for (; !query_.Eof(); query_.Next()) rest.push_back(query_.FieldByName("VERSAO_ZEB").AsString());
  EXPECT_EQ(rest, (std::vector<std::string>{"10.0.0", "3.1.5", ""}));
  // A miss leaves the cursor where it was.
  query_.First();
  EXPECT_FALSE(query_.Locate("DT_INIC_VIGN", {EncodeDateTime(2001, 1, 1)}));
  EXPECT_EQ(query_.FieldByName("VERSAO_ZEB").AsString(), "2.0.7");
}

TEST_F(LocateTest, RowsPostedThroughTheQueryAreFound) {
  OpenQuery("SELECT * FROM TB_PLANO_REAJUSTE");
  // This miss searches the result before the row exists; the later hit shows that the posted row
  // is found without reopening the query.
  EXPECT_FALSE(query_.Locate("SEQ_PLANO;NR_REGS_OPER", {std::int64_t{9}, std::string("9")}));
  query_.Append();
  query_.FieldByName("NR_REGS_OPER").SetAsString("9");
  query_.FieldByName("SEQ_PLANO").SetAsInteger(9);
  query_.FieldByName("NR_REG_PLANO").SetAsString("novo");
  query_.Post();
  // First moves off the posted row, so the following hit comes from the search and not from the
  // row already being current.
  query_.First();
  EXPECT_TRUE(query_.Locate("SEQ_PLANO;NR_REGS_OPER", {std::int64_t{9}, std::string("9")}));
  EXPECT_EQ(query_.FieldByName("NR_REG_PLANO").AsString(), "novo");
}

TEST_F(LocateTest, AJoinResultIsSearchedByPosition) {
  // Only the rows of operator 123456 join, ordered by plan and then date: plan 1 (4567) with the
  // five dates, then plan 2 (999999999) with the same five.
  OpenQuery(
      "SELECT P.NR_REG_PLANO, C.VERSAO_ZEB FROM TB_PLANO_REAJUSTE P, TB_COMUNICADO AS C"
      " WHERE P.NR_REGS_OPER = C.NR_REGS_OPER ORDER BY P.SEQ_PLANO, C.DT_INIC_VIGN");
  // Key names in lower case resolve to the result's columns; 999999999 with 3.1.5 is the 2008 row
  // of plan 2.
  ASSERT_TRUE(query_.Locate("nr_reg_plano;versao_zeb", {std::string("999999999"), std::string("3.1.5")}));
  EXPECT_EQ(query_.FieldByName("NR_REG_PLANO").AsString(), "999999999");
  query_.Next();
  // The next row is the 2009 one, whose version is empty.
  EXPECT_EQ(query_.FieldByName("VERSAO_ZEB").AsString(), "");
  // This target lies before the current row, so the search covers the whole result and not just
  // the rows after the cursor.
  ASSERT_TRUE(query_.Locate("nr_reg_plano;versao_zeb", {std::string("4567"), std::string("2.0.7")}));
  EXPECT_EQ(query_.FieldByName("VERSAO_ZEB").AsString(), "2.0.7");
}

TEST_F(LocateTest, BadKeyListsAreErrors) {
  OpenQuery("SELECT * FROM TB_PLANO_REAJUSTE");
  auto error = [&](const std::string& keys, const std::vector<TVariant>& values) {
    try {
      query_.Locate(keys, values);
    } catch (const EDatabaseError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // An unknown key name is reported by name, with the same message FieldByName gives.
  EXPECT_EQ(error("SEQ_PLANO;NR_REGS", {std::int64_t{1}, std::string("1")}), "Field 'NR_REGS' not found");
  // More keys than values is refused, and the message gives both counts.
  EXPECT_EQ(error("SEQ_PLANO;NR_REGS_OPER", {std::int64_t{1}}), "Locate: 2 key fields but 1 values");
}

TEST_F(LocateTest, ManyRowsManyLookups) {
  connection_.Open();
  // A second query on the same open connection does the writing, which leaves query_ free for the
  // lookups.
  TADOQuery writer(&connection_);
  writer.SQL.Add("SELECT * FROM TB_REAJUSTE");
  writer.Open();
  // The operator is op0 to op6 by i % 7 and the plan is i. The percentage is i / 4.0, which a
  // double holds exactly, so the value read back can be compared with ==.
  for (int i = 0; i < 20000; ++i) {
    writer.Append();
    writer.FieldByName("NR_REGS_OPER").SetAsString("op" + std::to_string(i % 7));
    writer.FieldByName("DT_INIC_VIGN").SetAsDateTime(EncodeDateTime(2006, 3, 1));
    writer.FieldByName("SEQ_COMUNICADO").SetAsInteger(1);
    writer.FieldByName("SEQ_PLANO").SetAsInteger(i);
    writer.FieldByName("SEQ_REAJUSTE").SetAsInteger(1);
    writer.FieldByName("PC_REAJUSTE").SetAsFloat(i / 4.0);
    writer.Post();
  }
  // Every written row has SEQ_REAJUSTE 1, so this result includes all 20000 of them.
  OpenQuery("SELECT * FROM TB_REAJUSTE WHERE SEQ_REAJUSTE = 1");
  // i steps by 7, so i % 7 is always 0. For i = 14, the key (14, op0) is found and (14, op1) is
  // not. That makes 2858 pairs of lookups on one open result.
  for (int i = 0; i < 20000; i += 7) {
    ASSERT_TRUE(query_.Locate("SEQ_PLANO;NR_REGS_OPER",
                              {std::int64_t{i}, std::string("op" + std::to_string(i % 7))}));
    ASSERT_EQ(query_.FieldByName("PC_REAJUSTE").AsFloat(), i / 4.0);
    ASSERT_FALSE(query_.Locate("SEQ_PLANO;NR_REGS_OPER",
                               {std::int64_t{i}, std::string("op" + std::to_string((i + 1) % 7))}));
  }
}

}  // namespace
