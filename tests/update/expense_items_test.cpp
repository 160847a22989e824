// Missing expense items appended to the qualifying readjustments.
#include "dbupdate/expense_items.h"

#include <algorithm>

#include "update/update_fixture.h"

namespace {

// One readjustment to write. flag goes into LG_INT_FRANQ_COPART as written, version into the
// communiqué's VERSAO_ZEB, existing lists the items stored beforehand, and afterwards lists every
// item expected afterwards in row order.
struct TCompletionCase {
  std::string registration;
  std::string flag;  // SQL literal
  std::string version;
  std::vector<int> existing;
  std::vector<int> afterwards;
  std::string start = "2006-03-01 00:00:00";  // DT_INIC_VIGN as stored
};

// The order in which missing codes are appended. A readjustment already holding 2 and 7 gets the
// other thirteen in this order, after its own.
const std::vector<int> kAll{6, 3, 4, 2, 5, 37, 34, 16, 20, 21, 22, 38, 23, 35, 7};

// Concatenation: the codes of first, then those of rest.
std::vector<int> Then(std::vector<int> first, const std::vector<int>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

class CompleteExpenseItemsTest : public UpdateTest {
 protected:
  // Readjustment i belongs to communiqué i, plan 10 + i, sequence 20 + i.
  void WriteReadjustments(const std::vector<TCompletionCase>& cases) {
    // Every case becomes one communiqué, one readjustment and its existing items. All of it runs
    // as a single SQL batch on the staged database.
    std::string sql;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const TCompletionCase& c = cases[i];
      // The communiqué key uses the case index as SEQ_COMUNICADO, so case 3 is communiqué 3 with
      // plan 13 and sequence 23.
      const std::string keys = "'" + Escaped(c.registration) + "', '" + c.start + "', " + std::to_string(i);
      const std::string readjustment = keys + ", " + std::to_string(10 + i) + ", " + std::to_string(20 + i);
      sql += "INSERT INTO TB_COMUNICADO (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, VERSAO_ZEB) VALUES (" +
             keys + ", '" + c.version + "');";
      sql +=
          "INSERT INTO TB_REAJUSTE (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE,"
          " LG_INT_FRANQ_COPART) VALUES (" +
          readjustment + ", " + c.flag + ");";
      // Existing items carry nonzero values and the observation 'existente', which tells them
      // apart from appended ones.
      for (int code : c.existing)
        sql += "INSERT INTO TB_ITEM_DESP_REAJUSTE VALUES (" + readjustment + ", " + std::to_string(code) +
               ", 1, 2, 9.5, 9.5, 1.5, 1.5, 'existente');";
    }
    ExecSql(StagingFolder(), sql);
  }

  // The text form of a stored date-time: the time only when there is one.
  static std::string DateText(const std::string& stored) {
    // Midnight values read back as the date alone: "2006-03-01 00:00:00" becomes "2006-03-01",
    // while "2006-03-01 14:30:00" stays as it is.
    return stored.ends_with(" 00:00:00") ? stored.substr(0, 10) : stored;
  }

  static std::string Escaped(const std::string& text) {
    std::string escaped;
    // Each quote is doubled, so O'Reilly is written as O''Reilly inside the SQL literal.
    for (char c : text) escaped += c == '\'' ? std::string("''") : std::string(1, c);
    return escaped;
  }

  // An item appended here has zeros and no observation; one that was there
  // keeps its values.
  std::vector<std::string> ExpectedItems(const TCompletionCase& c, std::size_t i) {
    std::vector<std::string> rows;
    for (int code : c.afterwards) {
      // A code counts as kept only when the case stored it beforehand; every other code in
      // afterwards must be an appended row.
      const bool kept = std::ranges::find(c.existing, code) != c.existing.end();
      rows.push_back(c.registration + "|" + DateText(c.start) + "|" + std::to_string(10 + i) + "|" +
                     std::to_string(20 + i) + "|" + std::to_string(code) +
                     (kept ? "|9.5|9.5|1.5|1.5|existente" : "|0|0|0|0|"));
    }
    return rows;
  }

  std::vector<std::string> Items(TADOConnection& staged, std::size_t i) {
    // Ordering by rowid gives the insertion order, so appended codes must follow the existing ones
    // in kAll order.
    return Rows(staged,
                "SELECT NR_REGS_OPER, DT_INIC_VIGN, SEQ_PLANO, SEQ_REAJUSTE, CD_ITEM_DESP_ASST,"
                " VL_FRANQUIA_ITEM_ANTES, VL_FRANQUIA_ITEM_Apos, PC_FRANQUIA_ITEM_ANTES,"
                " PC_FRANQUIA_ITEM_Apos, TX_OBSERVACAO FROM TB_ITEM_DESP_REAJUSTE WHERE SEQ_COMUNICADO = " +
                    std::to_string(i) + " ORDER BY rowid",
                "");
  }
};

TEST_F(CompleteExpenseItemsTest, QualifyingReadjustmentsGetTheMissingCodesInOrder) {
  // 'N', NULL and the empty flag do not qualify. 2.0.7 is below 3.0.0. 10.0.0 compares as text,
  // and '1' sorts before '3', so it gets nothing. A readjustment holding all fifteen codes gets
  // none, and foreign codes 1 and 99 stay, followed by all of kAll.
  const std::vector<TCompletionCase> cases = {
      {"1", "'N'", "3.0.0", {}, {}},
      {"1", "NULL", "3.0.0", {}, {}},
      {"1", "''", "3.0.0", {}, {}},
      {"1", "'S'", "2.0.7", {2}, {2}},
      {"1", "'S'", "10.0.0", {}, {}},
      {"1", "'S'", "3.0.0", {}, kAll},
      {"1", "'s'", "3.0.0", {}, kAll},  // the flag compares without regard to case
      {"1", "'S'", "3.1.5", {2, 7}, {2, 7, 6, 3, 4, 5, 37, 34, 16, 20, 21, 22, 38, 23, 35}},
      {"1",
       "'S'",
       "3.0.0",
       {2, 3, 4, 5, 6, 7, 16, 20, 21, 22, 23, 34, 35, 37, 38},
       {2, 3, 4, 5, 6, 7, 16, 20, 21, 22, 23, 34, 35, 37, 38}},
      {"1", "'S'", "3.0.0", {1, 99}, Then({1, 99}, kAll)},
      {"O'Reilly", "'S'", "3.0.0", {16}, {16, 6, 3, 4, 2, 5, 37, 34, 20, 21, 22, 38, 23, 35, 7}},
  };
  WriteReadjustments(cases);
  // NewDb must be open before CompleteExpenseItems runs.
  TUpdateContext ctx(InstallFolder(), StagingFolder());
  ctx.NewDb.Open();
  CompleteExpenseItems(ctx);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("readjustment " + std::to_string(i));
    EXPECT_EQ(Items(ctx.NewDb, i), ExpectedItems(cases[i], i));
  }
}

// A readjustment that starts at a time of day finds its items by that time,
// so it gets only the codes it lacks and never an item twice.
TEST_F(CompleteExpenseItemsTest, AStartWithATimeOfDayFindsItsItems) {
  const std::vector<int> twoThenRest{2, 7, 6, 3, 4, 5, 37, 34, 16, 20, 21, 22, 38, 23, 35};
  std::vector<TCompletionCase> cases;
  // Midnight, afternoon, one second past midnight, the last second of a day, and a moment before
  // 1970. Each holds 2 and 7 and must gain only the thirteen others.
  for (const char* start : {"2006-03-01 00:00:00", "2006-03-01 14:30:00", "2006-03-01 00:00:01",
                            "2006-03-01 23:59:59", "1969-12-31 23:59:59"}) {
    cases.push_back({"1", "'S'", "3.0.0", {2, 7}, twoThenRest, start});
  }
  WriteReadjustments(cases);
  TUpdateContext ctx(InstallFolder(), StagingFolder());
  ctx.NewDb.Open();
  CompleteExpenseItems(ctx);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].start);
    EXPECT_EQ(Items(ctx.NewDb, i), ExpectedItems(cases[i], i));
  }
}

TEST_F(CompleteExpenseItemsTest, StatementsAreSentLineForLine) {
  // A midnight start is sent as the date alone, any other start with its time, both between #
  // signs in month/day/year order.
  const struct {
    const char* start;
    const char* dateLine;
  } starts[] = {
      {"2006-03-01 00:00:00", " and DT_INIC_VIGN =#03/01/2006#"},
      {"2006-03-01 14:30:05", " and DT_INIC_VIGN =#03/01/2006 14:30:05#"},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start.start);
    // A fresh staged database for each start, so the single readjustment is communiqué 0 each
    // time.
    StageNewDatabase();
    WriteReadjustments({{"O'Reilly", "'S'", "3.0.0", {}, {}, start.start}});
    TUpdateContext ctx(InstallFolder(), StagingFolder());
    ctx.NewDb.Open();
    CompleteExpenseItems(ctx);
    // The lookup query keeps the lines it was given: the flag compared to 'S' and the version
    // compared as text against '3.0.0'.
    EXPECT_EQ(ctx.LookupQuery.SQL.Lines(),
              (std::vector<std::string>{
                  "SELECT R.NR_REGS_OPER, R.DT_INIC_VIGN, R.SEQ_PLANO, R.SEQ_REAJUSTE, R.SEQ_COMUNICADO",
                  "FROM TB_REAJUSTE AS R , TB_Comunicado C",
                  "WHERE",
                  "R.NR_REGS_OPER = C.NR_REGS_OPER",
                  "and        R.DT_INIC_VIGN   = C.DT_INIC_VIGN",
                  "and        R.SEQ_COMUNICADO =  C.SEQ_COMUNICADO",
                  "and       R.LG_INT_FRANQ_COPART =  'S'",
                  "and c.Versao_zeb >= '3.0.0'",
              }));
    // The target query holds the key of the only readjustment: the quote doubled, communiqué 0,
    // plan 10 and sequence 20 from case index 0.
    EXPECT_EQ(ctx.TargetQuery.SQL.Lines(), (std::vector<std::string>{
                                               "SELECT * FROM TB_ITEM_DESP_REAJUSTE",
                                               "where",
                                               "NR_REGS_OPER = 'O''Reilly'",
                                               start.dateLine,
                                               " and SEQ_COMUNICADO = 0",
                                               " and SEQ_Plano      = 10",
                                               " and SEQ_REAJUSTE   = 20",
                                               "order by  SEQ_COMUNICADO",
                                           }));
    // The lookup stays open and has been read to its end.
    EXPECT_TRUE(ctx.LookupQuery.Active());
    EXPECT_TRUE(ctx.LookupQuery.Eof());
  }
}

}  // namespace
