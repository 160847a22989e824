#include "dbupdate/transfer_table.h"

#include <algorithm>
#include <cctype>

#include "dbupdate/table_rules.h"
#include "dbupdate/update_context.h"
#include "platform/keep_alive.h"

namespace {

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool HasOldTable(const TUpdateContext& ctx, const std::string& table) {
  return std::ranges::any_of(ctx.OldTableNames,
                             [&](const std::string& name) { return SameTextIgnoringCase(name, table); });
}

void SelectAll(TADOQuery& query, const std::string& table) {
  query.SQL.Clear();
  query.SQL.Add("SELECT * FROM " + table);
}

// Null and empty values are not copied: the new row leaves them unset.
void CopyColumns(TADOQuery& source, TADOQuery& target) {
  for (int i = 0; i < source.FieldCount(); ++i) {
    TField& field = source.Fields(i);
    if (!field.AsString().empty()) target.FieldByName(field.FieldName()).SetAsVariant(field.AsVariant());
  }
}

// The rule of the table, if any; false when the row is to be dropped.
bool ApplyTableRule(TUpdateContext& ctx, const std::string& table) {
  if (table == "TB_COMUNICADO") ApplyComunicadoRule(ctx);
  if (table == "TB_REAJUSTE") ApplyReajusteRule(ctx);
  if (table == "TB_ITEM_DESP_REAJUSTE") return ApplyExpenseItemRule(ctx);
  return true;
}

// A dropped row being appended never reaches the file; in edit mode only
// the pending changes go.
void DropPendingRow(TADOQuery& target, bool append) {
  if (append)
    target.Delete();
  else
    target.Cancel();
}

void TransferRow(TUpdateContext& ctx, const std::string& table, bool append) {
  if (append)
    ctx.TargetQuery.Append();
  else
    ctx.TargetQuery.Edit();
  CopyColumns(ctx.SourceQuery, ctx.TargetQuery);
  if (ApplyTableRule(ctx, table))
    ctx.TargetQuery.Post();
  else
    DropPendingRow(ctx.TargetQuery, append);
}

}  // namespace

bool TransferTable(TUpdateContext& ctx, const std::string& table, bool append) {
  if (!HasOldTable(ctx, table)) return false;
  SelectAll(ctx.SourceQuery, table);
  SelectAll(ctx.TargetQuery, table);
  ctx.SourceQuery.Open();
  ctx.TargetQuery.Open();
  for (; !ctx.SourceQuery.Eof(); ctx.SourceQuery.Next()) {
    TransferRow(ctx, table, append);
    platform::KeepAlive();
  }
  ctx.SourceQuery.Close();
  ctx.TargetQuery.Close();
  ctx.OldSystemQuery.Close();
  ctx.LookupQuery.Close();
  return true;
}

std::string LookupPlanRegistration(TUpdateContext& ctx, std::int64_t planSequence,
                                   const std::string& operatorRegistration) {
  if (!ctx.LookupQuery.Locate("SEQ_PLANO;NR_REGS_OPER", {planSequence, operatorRegistration})) return "";
  return ctx.LookupQuery.FieldByName("NR_REG_PLANO").AsString();
}

bool LocateComunicado(TUpdateContext& ctx, std::int64_t comunicadoSequence,
                      const std::string& operatorRegistration, TDateTime startDate) {
  return ctx.LookupQuery.Locate("SEQ_COMUNICADO;NR_REGS_OPER;Dt_INIC_VIGN",
                                {comunicadoSequence, operatorRegistration, startDate});
}

std::string VersionDigits(const std::string& version) {
  std::string digits = version;
  std::erase(digits, '.');
  return digits.empty() ? "0" : digits;
}
