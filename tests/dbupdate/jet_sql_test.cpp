// The Jet forms of the statements the update sends.
#include <gtest/gtest.h>

#include "dbupdate/jet_sql.h"

namespace {

// Jet date literals become quoted text in the stored form. The month comes first and single digits
// are padded (3/1 becomes 03-01); a missing time reads as midnight and missing seconds as :00. An
// ISO date is accepted too. Quoted text, quoted names and -- comments are copied unchanged.
TEST(JetSqlTest, DateLiteralsBecomeTheStoredForm) {
  struct Row {
    const char* jet;
    const char* sqlite;
  };
  const Row rows[] = {
      {" and DT_INIC_VIGN =#03/01/2006#", " and DT_INIC_VIGN ='2006-03-01 00:00:00'"},
      {"x = #3/1/2006#", "x = '2006-03-01 00:00:00'"},
      {"x = #12/31/1999 23:05:09#", "x = '1999-12-31 23:05:09'"},
      {"x = #12/31/1999 23:05#", "x = '1999-12-31 23:05:00'"},
      {"x = #2006-03-01#", "x = '2006-03-01 00:00:00'"},
      // Inside quotes and comments nothing changes.
      {"x = '#03/01/2006#'", "x = '#03/01/2006#'"},
      {"x = 'it''s #1/1/2000#'", "x = 'it''s #1/1/2000#'"},
      {"\"col#1/1/2000#\" = 1", "\"col#1/1/2000#\" = 1"},
      {"x = 1 -- #1/1/2000#", "x = 1 -- #1/1/2000#"},
  };
  for (const Row& row : rows) EXPECT_EQ(TranslateJetSql(row.jet), row.sqlite) << row.jet;
}

// Refused: month 13, February 30, a literal with no year, one with no closing #, and text that is
// not a date.
TEST(JetSqlTest, MalformedDateLiteralIsAnError) {
  for (const char* sql :
       {"x = #13/01/2006#", "x = #02/30/2006#", "x = #03/01#", "x = #03/01/2006", "x = #a#"}) {
    EXPECT_THROW(TranslateJetSql(sql), EDatabaseError) << sql;
  }
  try {
    TranslateJetSql("x = #13/01/2006#");
  } catch (const EDatabaseError& error) {
    // The message quotes the literal together with its # signs.
    EXPECT_STREQ(error.what(), "Syntax error in date in query expression '#13/01/2006#'.");
  }
}

// Only literals compared after FROM become ?. The select list keeps 'a', 5 and c = 'k'; a column
// compared to a column stays; the spacing around each marker is kept.
TEST(JetSqlTest, ComparedLiteralsAfterFromBecomeParameters) {
  const ParameterizedSql result = ParameterizeJetSql(
      "SELECT 'a' AS x, 5, c = 'k' FROM T WHERE NR = 'O''Brien' and D =#03/01/2006# and S >=  7 and F<>2.5 "
      "and T2.COL1 = T3.COL2 order by 1");
  EXPECT_EQ(result.text,
            "SELECT 'a' AS x, 5, c = 'k' FROM T WHERE NR = ? and D =? and S >=  ? and F<>? "
            "and T2.COL1 = T3.COL2 order by 1");
  // The parameter values, in order: the doubled quote undone, the date in its stored text form, 7
  // as a 64-bit integer and 2.5 as a double.
  const std::vector<TVariant> expected{std::string("O'Brien"), std::string("2006-03-01 00:00:00"),
                                       std::int64_t{7}, 2.5};
  EXPECT_EQ(result.parameters, expected);
}

TEST(JetSqlTest, StatementsWithTheirOwnMarkersAreLeftAlone) {
  // Once a ? is present nothing is replaced, not even the 'x' literal.
  const ParameterizedSql result = ParameterizeJetSql("SELECT * FROM T WHERE a = ? AND b = 'x'");
  EXPECT_EQ(result.text, "SELECT * FROM T WHERE a = ? AND b = 'x'");
  EXPECT_TRUE(result.parameters.empty());
}

// Only SELECT * FROM one table is recognised, optionally followed by WHERE, ORDER BY or a final
// semicolon. The name keeps its case and loses its brackets. An alias, a join, a table list, a
// column list, extra select items or another verb gives no match.
TEST(JetSqlTest, SingleTableStatementsAreRecognised) {
  struct Row {
    const char* sql;
    const char* table;  // nullptr: not a single-table statement
  };
  const Row rows[] = {
      {"SELECT * FROM TB_ITEM_DESP_REAJUSTE", "TB_ITEM_DESP_REAJUSTE"},
      {"select * from tb_operadora;", "tb_operadora"},
      {"SELECT * FROM TB_ITEM_DESP_REAJUSTE\nwhere\nNR_REGS_OPER = ?", "TB_ITEM_DESP_REAJUSTE"},
      {"SELECT * FROM TB_COMUNICADO WHERE VERSAO_ZEB >= ?", "TB_COMUNICADO"},
      {"  SELECT  *  FROM  T  ORDER BY a", "T"},
      {"SELECT * FROM [Tabela X] where a = 1", "Tabela X"},
      {"SELECT * FROM TB_REAJUSTE AS R , TB_Comunicado C", nullptr},
      {"SELECT * FROM A JOIN B ON A.x = B.x", nullptr},
      {"SELECT * FROM T X", nullptr},
      {"SELECT a FROM T", nullptr},
      {"SELECT *, 1 FROM T", nullptr},
      {"DELETE FROM T", nullptr},
  };
  for (const Row& row : rows) {
    const std::optional<SingleTableSelect> found = FindSingleTableSelect(row.sql);
    if (row.table == nullptr) {
      EXPECT_FALSE(found.has_value()) << row.sql;
    } else {
      ASSERT_TRUE(found.has_value()) << row.sql;
      EXPECT_EQ(found->table, row.table);
      // starPosition indexes the * in the statement's own text, counting its leading spaces.
      EXPECT_EQ(std::string(row.sql)[found->starPosition], '*');
    }
  }
}

}  // namespace
