/*
 * After the transfer, walks every readjustment with co-payment whose communiqué's Versao_zeb is at
 * least "3.0.0" in the query's comparison. For each one it opens its rows of
 * TB_ITEM_DESP_REAJUSTE, flags which listed item codes are there and appends a zero-valued row for
 * each missing one. ctx.LookupQuery drives the walk, and its current row supplies the key of each
 * item query and of each appended row; ctx.TargetQuery is reopened for every readjustment.
 */
#include "dbupdate/expense_items.h"

#include <algorithm>
#include <string>

#include "dbupdate/date_time.h"
#include "dbupdate/update_context.h"

namespace {

using TPresentFlags = std::array<bool, ExpenseItemCodes.size()>;

// Wraps text as an SQL literal, doubling each single quote: a'b becomes 'a''b'.
std::string QuotedStr(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

void OpenDrivingQuery(TADOQuery& query) {
  query.Close();
  query.SQL.Clear();
  query.SQL.Add("SELECT R.NR_REGS_OPER, R.DT_INIC_VIGN, R.SEQ_PLANO, R.SEQ_REAJUSTE, R.SEQ_COMUNICADO");
  // The readjustment's communiqué is matched on operator register, start date and communiqué
  // sequence.
  query.SQL.Add("FROM TB_REAJUSTE AS R , TB_Comunicado C");
  query.SQL.Add("WHERE");
  query.SQL.Add("R.NR_REGS_OPER = C.NR_REGS_OPER");
  query.SQL.Add("and        R.DT_INIC_VIGN   = C.DT_INIC_VIGN");
  query.SQL.Add("and        R.SEQ_COMUNICADO =  C.SEQ_COMUNICADO");
  query.SQL.Add("and       R.LG_INT_FRANQ_COPART =  " + QuotedStr("S"));
  query.SQL.Add("and c.Versao_zeb >= " + QuotedStr("3.0.0"));
  query.Open();
}

// The date alone, as the statement has always carried it; a start with a
// time of day keeps its time, or its items would never be found.
std::string JetDateText(TDateTime start) {
  // Jet reads #...# literals month first, hence mm/dd/yyyy.
  return FormatDateTime(HasTimeOfDay(start) ? "mm/dd/yyyy hh:nn:ss" : "mm/dd/yyyy", start);
}

void OpenItemQuery(TADOQuery& items, TADOQuery& readjustment) {
  items.Close();
  items.SQL.Clear();
  items.SQL.Add("SELECT * FROM TB_ITEM_DESP_REAJUSTE");
  items.SQL.Add("where");
  // Only the register is quoted; the sequence fields go in as their text without quotes, as
  // numbers.
  items.SQL.Add("NR_REGS_OPER = " + QuotedStr(readjustment.FieldByName("NR_REGS_OPER").AsString()));
  items.SQL.Add(" and DT_INIC_VIGN =#" + JetDateText(readjustment.FieldByName("DT_INIC_VIGN").AsDateTime()) +
                "#");
  items.SQL.Add(" and SEQ_COMUNICADO = " + readjustment.FieldByName("SEQ_COMUNICADO").AsString());
  items.SQL.Add(" and SEQ_Plano      = " + readjustment.FieldByName("SEQ_PLANO").AsString());
  items.SQL.Add(" and SEQ_REAJUSTE   = " + readjustment.FieldByName("SEQ_REAJUSTE").AsString());
  items.SQL.Add("order by  SEQ_COMUNICADO");
  items.Open();
}

TPresentFlags PresentItems(TADOQuery& items) {
  TPresentFlags present{};
  // Codes outside ExpenseItemCodes are ignored, and a repeated code just sets its flag again; the
  // loop leaves the query at its end, where the appends follow.
  for (; !items.Eof(); items.Next()) {
    const auto code = items.FieldByName("CD_ITEM_DESP_ASST").AsInteger();
    const auto* position = std::ranges::find(ExpenseItemCodes, code);
    if (position != ExpenseItemCodes.end()) present[position - ExpenseItemCodes.begin()] = true;
  }
  return present;
}

void AppendZeroItem(TADOQuery& items, TADOQuery& readjustment, int code) {
  items.Append();
  items.FieldByName("NR_REGS_OPER").SetAsString(readjustment.FieldByName("NR_REGS_OPER").AsString());
  items.FieldByName("DT_INIC_VIGN").SetAsString(readjustment.FieldByName("DT_INIC_VIGN").AsString());
  items.FieldByName("SEQ_COMUNICADO").SetAsString(readjustment.FieldByName("SEQ_COMUNICADO").AsString());
  items.FieldByName("SEQ_PLANO").SetAsInteger(readjustment.FieldByName("SEQ_PLANO").AsInteger());
  items.FieldByName("SEQ_REAJUSTE").SetAsInteger(readjustment.FieldByName("SEQ_REAJUSTE").AsInteger());
  items.FieldByName("CD_ITEM_DESP_ASST").SetAsInteger(code);
  items.FieldByName("VL_FRANQUIA_ITEM_ANTES").SetAsFloat(0);
  items.FieldByName("VL_FRANQUIA_ITEM_Apos").SetAsFloat(0);
  items.FieldByName("PC_FRANQUIA_ITEM_ANTES").SetAsFloat(0);
  items.FieldByName("PC_FRANQUIA_ITEM_Apos").SetAsFloat(0);
  items.FieldByName("TX_OBSERVACAO").SetAsString("");
  // Each row is posted as soon as it is filled, before the next Append.
  items.Post();
}

void CompleteReadjustment(TADOQuery& items, TADOQuery& readjustment) {
  OpenItemQuery(items, readjustment);
  const TPresentFlags present = PresentItems(items);
  // Missing items are appended in the order of ExpenseItemCodes, not in the order of the codes'
  // values.
  for (std::size_t i = 0; i < ExpenseItemCodes.size(); ++i)
    if (!present[i]) AppendZeroItem(items, readjustment, ExpenseItemCodes[i]);
}

}  // namespace

bool IsExpenseItemCode(std::int64_t code) {
  // A linear search of the fifteen codes; each int entry is promoted to compare with the 64-bit
  // argument.
  return std::ranges::find(ExpenseItemCodes, code) != ExpenseItemCodes.end();
}

void CompleteExpenseItems(TUpdateContext& ctx) {
  OpenDrivingQuery(ctx.LookupQuery);
  // Next and Post keep the window alive.
  for (; !ctx.LookupQuery.Eof(); ctx.LookupQuery.Next())
    CompleteReadjustment(ctx.TargetQuery, ctx.LookupQuery);
}
