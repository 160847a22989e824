#include "dbupdate/transfer_table.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <sqlite3.h>

#include "dbupdate/set_transfer.h"
#include "dbupdate/table_rules.h"
#include "dbupdate/update_context.h"
#include "platform/ascii_case.h"

namespace {

bool HasOldTable(const TUpdateContext& ctx, const std::string& table) {
  return std::ranges::any_of(ctx.OldTableNames, [&](const std::string& name) {
    return platform::SameTextIgnoringAsciiCase(name, table);
  });
}

void SelectAll(TADOQuery& query, const std::string& table) {
  query.SQL.Clear();
  query.SQL.Add("SELECT * FROM " + table);
}

// The source value in its column's type; nothing when it does not convert.
std::optional<TVariant> TypedValue(const TField& field) {
  try {
    return field.AsVariant();
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

// Null and the empty text are the values whose text form is empty.
bool HasEmptyText(const TVariant& value) {
  const auto* text = std::get_if<std::string>(&value);
  return std::holds_alternative<std::monostate>(value) || (text != nullptr && text->empty());
}

// Copies the columns of the source row whose text form is not empty: null
// and empty values leave the new row's column unset. The target column of
// a source column is looked up once per table, on the first value copied
// into it, so a column that is empty in every row is never looked up.
class ColumnCopier {
 public:
  ColumnCopier(TADOQuery& source, TADOQuery& target)
      : source_(source), target_(target), targets_(static_cast<size_t>(source.FieldCount()), nullptr) {}

  void CopyRow() {
    for (int i = 0; i < source_.FieldCount(); ++i) {
      TField& field = source_.Fields(i);
      const std::optional<TVariant> value = TypedValue(field);
      if (value && HasEmptyText(*value)) continue;
      // A value that does not convert raises its error after the lookup.
      TargetOf(i).SetAsVariant(value ? *value : field.AsVariant());
    }
  }

 private:
  TField& TargetOf(int sourceIndex) {
    TField*& target = targets_[static_cast<size_t>(sourceIndex)];
    if (target == nullptr) target = &target_.FieldByName(source_.Fields(sourceIndex).FieldName());
    return *target;
  }

  TADOQuery& source_;
  TADOQuery& target_;
  std::vector<TField*> targets_;
};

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
  if (append) target.Delete();
  else target.Cancel();
}

void TransferRow(TUpdateContext& ctx, ColumnCopier& columns, const std::string& table, bool append) {
  if (append) ctx.TargetQuery.Append();
  else ctx.TargetQuery.Edit();
  columns.CopyRow();
  if (ApplyTableRule(ctx, table)) ctx.TargetQuery.Post();
  else DropPendingRow(ctx.TargetQuery, append);
}

void CloseUpdateQueries(TUpdateContext& ctx) {
  ctx.SourceQuery.Close();
  ctx.TargetQuery.Close();
  ctx.OldSystemQuery.Close();
  ctx.LookupQuery.Close();
}

// Below this many rows attaching the installed file (one key derivation)
// costs more than the rows.
constexpr int kRowsWorthASet = 10000;

bool WorthASet(TUpdateContext& ctx, const std::string& table) {
  sqlite3* db = ctx.OldDb.Handle();
  std::string quoted;
  for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  const std::string sql =
      "SELECT 1 FROM \"" + quoted + "\" LIMIT 1 OFFSET " + std::to_string(kRowsWorthASet - 1);
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
  // A name the engine cannot read this way goes row by row, which reports it.
  return prepared == SQLITE_OK && sqlite3_step(stmt.get()) == SQLITE_ROW;
}

}  // namespace

bool TransferTable(TUpdateContext& ctx, const std::string& table, bool append) {
  if (!HasOldTable(ctx, table)) return false;
  if (append && WorthASet(ctx, table) && TransferTableAsSet(ctx, table)) {
    CloseUpdateQueries(ctx);
    return true;
  }
  TransferTableRowByRow(ctx, table, append);
  return true;
}

void TransferTableRowByRow(TUpdateContext& ctx, const std::string& table, bool append) {
  SelectAll(ctx.SourceQuery, table);
  SelectAll(ctx.TargetQuery, table);
  ctx.SourceQuery.Open();
  ctx.TargetQuery.Open();
  ColumnCopier columns(ctx.SourceQuery, ctx.TargetQuery);
  // Next and Post keep the window alive.
  for (; !ctx.SourceQuery.Eof(); ctx.SourceQuery.Next()) TransferRow(ctx, columns, table, append);
  CloseUpdateQueries(ctx);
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
