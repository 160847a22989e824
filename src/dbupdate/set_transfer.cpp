#include "dbupdate/set_transfer.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "dbupdate/ado_connection.h"
#include "dbupdate/column_type.h"
#include "dbupdate/connection_string.h"
#include "dbupdate/date_time.h"
#include "dbupdate/engine_error.h"
#include "dbupdate/expense_items.h"
#include "dbupdate/field_conversion.h"
#include "dbupdate/table_rules.h"
#include "dbupdate/transfer_table.h"
#include "dbupdate/update_context.h"
#include "platform/ascii_case.h"
#include "platform/event_log.h"

namespace {

constexpr const char* kInstalled = "zeb_installed";
// Raises an error inside the statement, so that a row not in stored form
// stops it before it is committed.
constexpr const char* kRefuseRow = "zeb_not_in_stored_form";
constexpr const char* kRowInStoredForm = "zeb_row_in_stored_form";
constexpr const char* kComunicadoFound = "zeb_comunicado_found";
constexpr const char* kPlanWantsFiller = "zeb_plan_wants_filler";
// More distinct stamps than this go row by row (one parameter pair each).
constexpr size_t kMaxStamps = 200;

// Why the table goes row by row instead.
class ENotAsSet : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using TStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

TStatement Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
  TStatement stmt(raw);
  CheckEngine(db, rc);
  return stmt;
}

void BindTexts(sqlite3* db, sqlite3_stmt* stmt, const std::vector<std::string>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) {
    CheckEngine(db, sqlite3_bind_text(stmt, static_cast<int>(i + 1), texts[i].data(),
                                      static_cast<int>(texts[i].size()), SQLITE_TRANSIENT));
  }
}

std::string Name(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

bool SameName(const std::string& a, const std::string& b) {
  return platform::SameTextIgnoringAsciiCase(a, b);
}

void RefuseRow(sqlite3_context* context, int, sqlite3_value**) {
  sqlite3_result_error(context, "row not in stored form", -1);
}

// Kinds of the values checked by the row check, one letter per value:
// the stored forms of the column types; an upper-case letter also refuses
// null (and, for text, the empty text).
constexpr char kInteger = 'i', kText = 't', kFloat = 'f', kCurrency = 'c', kDate = 'd', kBoolean = 'b';

// The last date found in stored form: the items of one readjustment share
// their date, so most rows are told by one comparison.
struct TLastDate {
  bool known = false;
  char text[kDateTimeLength] = {};
};

std::string_view TextOf(sqlite3_value* value) {
  return {reinterpret_cast<const char*>(sqlite3_value_text(value)),
          static_cast<size_t>(sqlite3_value_bytes(value))};
}

// A date-time's text that the layer reads as a date-time and writes back
// as the same text.
bool IsStoredDate(std::string_view text, TLastDate& last) {
  if (last.known && text.size() == kDateTimeLength && std::memcmp(text.data(), last.text, text.size()) == 0)
    return true;
  const std::optional<TDateTime> read = StringToDateTime(text);
  char written[kDateTimeLength];
  const bool same = read && WriteDateTime(*read, true, written) == text.size() &&
                    std::memcmp(written, text.data(), text.size()) == 0;
  if (!same) return false;
  std::memcpy(last.text, text.data(), text.size());
  last.known = true;
  return true;
}

// An amount that the layer's rounding to four decimals leaves as it is;
// one it would refuse is not.
bool IsStoredCurrency(double amount) {
  try {
    return RoundCurrency(amount) == amount;
  } catch (const EConvertError&) {
    return false;
  }
}

// Whether the value is stored exactly as its column would store it after
// the layer read it as a typed value and wrote it back: then copying it
// unchanged is the same as the row-by-row copy. Anything the row-by-row
// way would convert, round or refuse is not.
bool IsStoredForm(char kind, sqlite3_value* value, TLastDate& last) {
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_NULL) return kind >= 'a';
  switch (kind | 0x20) {
    case kInteger:
      return type == SQLITE_INTEGER;
    case kText:
      return type == SQLITE_TEXT && (kind >= 'a' || sqlite3_value_bytes(value) > 0);
    case kFloat:
      return (type == SQLITE_INTEGER || type == SQLITE_FLOAT) && std::abs(sqlite3_value_double(value)) < 1e15;
    case kCurrency:
      return (type == SQLITE_INTEGER || type == SQLITE_FLOAT) &&
             IsStoredCurrency(sqlite3_value_double(value));
    case kDate:
      return type == SQLITE_TEXT && IsStoredDate(TextOf(value), last);
    case kBoolean:
      return type == SQLITE_INTEGER && (sqlite3_value_int64(value) == 0 || sqlite3_value_int64(value) == 1);
  }
  return false;
}

// row_in_stored_form(kinds, value...): 1 when every value is in the stored
// form of its kind.
void RowInStoredForm(sqlite3_context* context, int count, sqlite3_value** values) {
  auto* last = static_cast<TLastDate*>(sqlite3_user_data(context));
  const std::string_view kinds = TextOf(values[0]);
  bool stored = kinds.size() == static_cast<size_t>(count - 1);
  for (int i = 1; stored && i < count; ++i)
    stored = IsStoredForm(kinds[static_cast<size_t>(i - 1)], values[i], *last);
  sqlite3_result_int(context, stored ? 1 : 0);
}

// The rules' lookups in the new database, through the very operations of
// the row-by-row rules, each remembering its last key: consecutive rows
// mostly share it.
struct TLookups {
  TUpdateContext* ctx = nullptr;
  std::int64_t sequence = 0;
  std::string registration, start;
  bool known = false, found = false;

  template <class Find>
  void Result(sqlite3_context* context, sqlite3_value** values, bool withStart, Find find) {
    try {
      const std::int64_t seq = sqlite3_value_int64(values[0]);
      const std::string_view reg = TextOf(values[1]);
      const std::string_view begin = withStart ? TextOf(values[2]) : std::string_view();
      if (!known || seq != sequence || reg != registration || begin != start) {
        sequence = seq;
        registration.assign(reg);
        start.assign(begin);
        found = find();
        known = true;
      }
      sqlite3_result_int(context, found ? 1 : 0);
    } catch (const std::exception& e) {
      known = false;
      sqlite3_result_error(context, e.what(), -1);
    }
  }
};

// comunicado_found(sequence, registration, start): LocateComunicado.
void ComunicadoFound(sqlite3_context* context, int, sqlite3_value** values) {
  auto* lookups = static_cast<TLookups*>(sqlite3_user_data(context));
  lookups->Result(context, values, true, [lookups] {
    const std::optional<TDateTime> start = StringToDateTime(lookups->start);
    if (!start) throw EConvertError("'" + lookups->start + "' is not a valid date and time");
    return LocateComunicado(*lookups->ctx, lookups->sequence, lookups->registration, *start);
  });
}

// plan_wants_filler(sequence, registration): PlanWantsFiller.
void PlanWantsFillerFunction(sqlite3_context* context, int, sqlite3_value** values) {
  auto* lookups = static_cast<TLookups*>(sqlite3_user_data(context));
  lookups->Result(context, values, false, [lookups] {
    return PlanWantsFiller(*lookups->ctx, lookups->sequence, lookups->registration);
  });
}

void RegisterLookup(TUpdateContext& ctx, sqlite3* db, const char* name, int arguments,
                    void (*function)(sqlite3_context*, int, sqlite3_value**)) {
  auto* lookups = new TLookups;
  lookups->ctx = &ctx;
  CheckEngine(
      db, sqlite3_create_function_v2(db, name, arguments, SQLITE_UTF8, lookups, function, nullptr, nullptr,
                                     [](void* data) { delete static_cast<TLookups*>(data); }));
}

void RegisterFunctions(TUpdateContext& ctx, sqlite3* db) {
  CheckEngine(db,
              sqlite3_create_function(db, kRefuseRow, 0, SQLITE_UTF8, nullptr, RefuseRow, nullptr, nullptr));
  CheckEngine(db, sqlite3_create_function_v2(db, kRowInStoredForm, -1, SQLITE_UTF8, new TLastDate,
                                             RowInStoredForm, nullptr, nullptr,
                                             [](void* last) { delete static_cast<TLastDate*>(last); }));
  RegisterLookup(ctx, db, kComunicadoFound, 3, ComunicadoFound);
  RegisterLookup(ctx, db, kPlanWantsFiller, 2, PlanWantsFillerFunction);
}

struct TColumn {
  std::string name;
  std::string declared;
  TFieldType type;
  bool hasDefault;
};

// The columns of a table (not a view) of one schema of the connection.
class TTableShape {
 public:
  TTableShape(sqlite3* db, const std::string& schema, const std::string& table) {
    TStatement isTable = Prepare(
        db, "SELECT 1 FROM " + schema + ".sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    BindTexts(db, isTable.get(), {table});
    if (sqlite3_step(isTable.get()) != SQLITE_ROW) throw ENotAsSet("no table " + table + " in " + schema);
    TStatement info = Prepare(db, "PRAGMA " + schema + ".table_info(" + Name(table) + ")");
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
      const auto* declared = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2));
      columns_.push_back({reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)),
                          declared == nullptr ? "" : declared, FieldTypeFromDeclared(declared),
                          sqlite3_column_type(info.get(), 4) != SQLITE_NULL});
    }
  }

  const std::vector<TColumn>& Columns() const { return columns_; }

  const TColumn* Find(const std::string& name) const {
    for (const TColumn& column : columns_)
      if (SameName(column.name, name)) return &column;
    return nullptr;
  }

  const TColumn& Require(const std::string& name, TFieldType type) const {
    const TColumn* column = Find(name);
    if (column == nullptr || column->type != type)
      throw ENotAsSet("column " + name + " missing or of another type");
    return *column;
  }

 private:
  std::vector<TColumn> columns_;
};

// The kind of the row check for a value going into this column.
char StoredFormKind(const TColumn& target) {
  switch (target.type) {
    case TFieldType::ftInteger:
      return kInteger;
    case TFieldType::ftString:
      return kText;
    case TFieldType::ftFloat:
      return kFloat;
    case TFieldType::ftCurrency:
      return kCurrency;
    case TFieldType::ftDateTime:
      return kDate;
    case TFieldType::ftBoolean:
      return kBoolean;
  }
  return '?';
}

char Required(char kind) { return static_cast<char>(kind & ~0x20); }

// A value of one column carried into another unchanged only between
// columns that read and store it alike.
void RequireSameForm(const TColumn& source, const TColumn& target) {
  const bool sameType = source.type == target.type;
  const bool sameFloat = source.type != TFieldType::ftFloat ||
                         platform::SameTextIgnoringAsciiCase(source.declared, target.declared);
  if (!sameType || !sameFloat) throw ENotAsSet("column " + source.name + " of another type in the new table");
}

// The INSERT ... SELECT of one table: a target column per expression over
// the installed row `s`, the values every row must hold in stored form and
// which rows are kept.
class TSetStatement {
 public:
  TSetStatement(std::string table, const TTableShape& source, const TTableShape& target)
      : table_(std::move(table)), source_(source), target_(target) {}

  const TTableShape& Source() const { return source_; }
  const TTableShape& Target() const { return target_; }

  // Every column of the installed row whose text is not empty.
  void CopyColumns() {
    for (const TColumn& column : source_.Columns()) {
      if (SameName(column.name, "rowid") || SameName(column.name, "_rowid_") || SameName(column.name, "oid"))
        throw ENotAsSet("a column named like the row id");
      const TColumn* into = target_.Find(column.name);
      if (into == nullptr) throw ENotAsSet("column " + column.name + " not in the new table");
      RequireSameForm(column, *into);
      Check(StoredFormKind(*into), Field(column.name));
      Set(into->name,
          into->type == TFieldType::ftString ? "NULLIF(" + Field(column.name) + ", '')" : Field(column.name));
    }
  }

  void Set(const std::string& column, const std::string& expression) {
    const TColumn* target = target_.Find(column);
    if (target == nullptr) throw ENotAsSet("column " + column + " not in the new table");
    if (target->hasDefault) throw ENotAsSet("column " + column + " has a default");
    for (auto& [name, value] : columns_) {
      if (SameName(name, column)) {
        value = expression;
        return;
      }
    }
    columns_.emplace_back(target->name, expression);
  }

  // Every row must hold the value in the stored form of that kind.
  void Check(char kind, const std::string& value) {
    kinds_ += kind;
    checked_ += ", " + value;
  }
  void Keep(const std::string& condition) { keep_ = condition; }

  std::string Param(const std::string& text) {
    params_.push_back(text);
    return "?" + std::to_string(params_.size());
  }

  static std::string Field(const std::string& column) { return "s." + Name(column); }

  void Run(sqlite3* db) const {
    TStatement stmt = Prepare(db, Sql());
    BindTexts(db, stmt.get(), params_);
    CheckEngine(db, sqlite3_step(stmt.get()));
  }

 private:
  std::string Sql() const {
    std::string names, values;
    for (const auto& [name, value] : columns_) {
      names += (names.empty() ? "" : ", ") + Name(name);
      values += (values.empty() ? "" : ", ") + value;
    }
    return "INSERT INTO main." + Name(table_) + " (" + names + ") SELECT " + values + " FROM " + kInstalled +
           "." + Name(table_) + " AS s WHERE CASE WHEN " + kRowInStoredForm + "('" + kinds_ + "'" + checked_ +
           ") THEN " + keep_ + " ELSE " + kRefuseRow + "() END ORDER BY s._rowid_";
  }

  std::string table_;
  const TTableShape& source_;
  const TTableShape& target_;
  std::vector<std::pair<std::string, std::string>> columns_;
  std::string kinds_, checked_;
  std::string keep_ = "1";
  std::vector<std::string> params_;
};

// The texts a transmitted communiqué's stamp takes, one WHEN per distinct
// stamp of the installed table; anything else refuses the statement.
std::string StampOfEachVersion(sqlite3* db, TSetStatement& statement, const std::string& table) {
  TStatement versions =
      Prepare(db, "SELECT DISTINCT coalesce(VERSAO_ZEB, '') FROM " + std::string(kInstalled) + "." +
                      Name(table) + " WHERE coalesce(IN_TRANSMITIDO, 0) <> 0");
  std::string cases;
  size_t count = 0;
  while (sqlite3_step(versions.get()) == SQLITE_ROW) {
    if (++count > kMaxStamps) throw ENotAsSet("too many distinct stamps");
    const auto* text = static_cast<const char*>(sqlite3_column_blob(versions.get(), 0));
    const auto size = static_cast<size_t>(sqlite3_column_bytes(versions.get(), 0));
    const std::string version(text == nullptr ? "" : text, size);
    const std::string stamp = TransmittedStamp(version);
    cases += " WHEN " + statement.Param(version) + " THEN " + statement.Param(stamp);
  }
  return "CASE coalesce(" + TSetStatement::Field("VERSAO_ZEB") + ", '') COLLATE BINARY" + cases + " ELSE " +
         kRefuseRow + "() END";
}

void AddComunicadoRule(TUpdateContext& ctx, sqlite3* db, TSetStatement& statement, const std::string& table) {
  statement.Target().Require("VERSAO_ZEB", TFieldType::ftString);
  statement.Source().Require("IN_TRANSMITIDO", TFieldType::ftBoolean);
  const std::string systemVersion = InstalledSystemVersion(ctx);
  ctx.OldSystemQuery.Close();
  std::string transmitted;
  if (!StampsOwnVersion(systemVersion)) {
    transmitted = statement.Param(TransmittedStamp(systemVersion));
  } else if (statement.Source().Find("VERSAO_ZEB") == nullptr) {
    transmitted = statement.Param(TransmittedStamp(UnstampedVersion()));
  } else {
    statement.Source().Require("VERSAO_ZEB", TFieldType::ftString);
    transmitted = StampOfEachVersion(db, statement, table);
  }
  statement.Set("VERSAO_ZEB", "CASE WHEN coalesce(" + TSetStatement::Field("IN_TRANSMITIDO") +
                                  ", 0) = 0 THEN " + statement.Param(UntransmittedStamp()) + " ELSE " +
                                  transmitted + " END");
}

// `present` when the installed table has the column, else `absent`.
std::string BySourceColumn(const TSetStatement& statement, const std::string& column, TFieldType type,
                           const std::string& present, const std::string& absent) {
  if (statement.Source().Find(column) == nullptr) return absent;
  statement.Source().Require(column, type);
  return present;
}

void AddReajusteRule(TUpdateContext& ctx, TSetStatement& statement) {
  const std::string planFiller = statement.Param(PlanFiller());
  const std::string seqPlano = TSetStatement::Field("SEQ_PLANO");
  const std::string operatorRegistration = TSetStatement::Field("NR_REGS_OPER");
  statement.Check(Required(kInteger), seqPlano);
  statement.Check(Required(kText), operatorRegistration);
  statement.Target().Require("CD_MOTIVO_REAJUSTE", TFieldType::ftInteger);
  statement.Target().Require("LG_INT_FRANQ_COPART", TFieldType::ftString);
  statement.Target().Require("PC_REAJ_COPART_FRANQ", TFieldType::ftFloat);
  statement.Target().Require("CD_PLANO_OPER", TFieldType::ftString);

  const std::string reason = TSetStatement::Field("CD_MOTIVO_REAJUSTE");
  statement.Set(
      "CD_MOTIVO_REAJUSTE",
      BySourceColumn(statement, "CD_MOTIVO_REAJUSTE", TFieldType::ftInteger,
                     "CASE WHEN coalesce(" + reason + ", 0) = 0 THEN NULL ELSE " + reason + " END", "NULL"));
  const std::string flag = TSetStatement::Field("LG_INT_FRANQ_COPART");
  statement.Set(
      "LG_INT_FRANQ_COPART",
      BySourceColumn(statement, "LG_INT_FRANQ_COPART", TFieldType::ftString,
                     "CASE WHEN " + flag + " IS NULL THEN 'N' ELSE NULLIF(" + flag + ", '') END", "'N'"));
  const std::string share = TSetStatement::Field("PC_REAJ_COPART_FRANQ");
  statement.Set("PC_REAJ_COPART_FRANQ",
                BySourceColumn(statement, "PC_REAJ_COPART_FRANQ", TFieldType::ftFloat,
                               "CASE WHEN " + share + " IS NULL THEN 0.0 ELSE " + share + " END", "0.0"));
  if (statement.Source().Find("CD_PLANO_OPER") == nullptr) {
    statement.Set("CD_PLANO_OPER", planFiller);
    return;
  }
  statement.Source().Require("CD_PLANO_OPER", TFieldType::ftString);
  statement.Target().Require("SEQ_PLANO", TFieldType::ftInteger);
  statement.Target().Require("NR_REGS_OPER", TFieldType::ftString);
  OpenPlanLookup(ctx);
  const std::string planCode = TSetStatement::Field("CD_PLANO_OPER");
  statement.Set("CD_PLANO_OPER", "CASE WHEN " + planCode + " IS NULL AND " + kPlanWantsFiller + "(" +
                                     seqPlano + ", " + operatorRegistration + ") THEN " + planFiller +
                                     " ELSE NULLIF(" + planCode + ", '') END");
}

std::string ExpenseItemCodeList() {
  std::string list;
  for (int code : ExpenseItemCodes) list += (list.empty() ? "" : ", ") + std::to_string(code);
  return list;
}

// The item's "before" column takes the source value for items of
// communiqués of 3.0.0 or later, else what it copied.
void CarryBefore(TSetStatement& statement, const std::string& from, const std::string& into,
                 const std::string& found) {
  const TColumn* before = statement.Target().Find(into);
  const bool amount =
      before != nullptr && (before->type == TFieldType::ftFloat || before->type == TFieldType::ftCurrency);
  if (!amount) throw ENotAsSet("column " + into + " missing or not an amount");
  const TColumn& value = statement.Source().Require(from, before->type);
  RequireSameForm(value, *before);
  statement.Check(StoredFormKind(*before), TSetStatement::Field(from));
  const std::string copied = statement.Source().Find(into) != nullptr ? TSetStatement::Field(into) : "NULL";
  statement.Set(into,
                "CASE WHEN " + found + " THEN " + TSetStatement::Field(from) + " ELSE " + copied + " END");
}

void AddExpenseItemRule(TUpdateContext& ctx, TSetStatement& statement) {
  const TTableShape& source = statement.Source();
  source.Require("SEQ_COMUNICADO", TFieldType::ftInteger);
  source.Require("NR_REGS_OPER", TFieldType::ftString);
  source.Require("DT_INIC_VIGN", TFieldType::ftDateTime);
  source.Require("CD_ITEM_DESP_ASST", TFieldType::ftInteger);
  const std::string sequence = TSetStatement::Field("SEQ_COMUNICADO");
  const std::string registration = TSetStatement::Field("NR_REGS_OPER");
  const std::string start = TSetStatement::Field("DT_INIC_VIGN");
  // Null keys read as 0, "" and the zero date in the row-by-row rule.
  statement.Check(Required(kInteger), sequence);
  statement.Check(Required(kText), registration);
  statement.Check(Required(kDate), start);
  OpenComunicadoLookup(ctx);
  const std::string found =
      std::string(kComunicadoFound) + "(" + sequence + ", " + registration + ", " + start + ")";
  CarryBefore(statement, "VL_FRANQUIA_ITEM", "VL_FRANQUIA_ITEM_ANTES", found);
  CarryBefore(statement, "PC_FRANQUIA_ITEM", "PC_FRANQUIA_ITEM_ANTES", found);
  statement.Keep("NOT (" + found + " AND coalesce(" + TSetStatement::Field("CD_ITEM_DESP_ASST") +
                 ", 0) NOT IN (" + ExpenseItemCodeList() + "))");
}

// The installed database attached to the staged one's connection, with
// the same password, for one table; detached on every exit. The update's
// own lock on the installed file stays with OldDb.
class TInstalledAttachment {
 public:
  explicit TInstalledAttachment(TUpdateContext& ctx) : db_(ctx.NewDb.Handle()) {
    TStatement attach = Prepare(db_, "ATTACH DATABASE ?1 AS " + std::string(kInstalled) + " KEY ?2");
    BindTexts(db_, attach.get(),
              {ctx.OldDb.FileName(), ParseConnectionString(ctx.OldDb.ConnectionString).password});
    CheckEngine(db_, sqlite3_step(attach.get()));
  }
  ~TInstalledAttachment() {
    const std::string detach = "DETACH DATABASE " + std::string(kInstalled);
    if (sqlite3_exec(db_, detach.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      platform::LogEvent("installed database not detached: " + std::string(sqlite3_errmsg(db_)));
  }
  TInstalledAttachment(const TInstalledAttachment&) = delete;
  TInstalledAttachment& operator=(const TInstalledAttachment&) = delete;

 private:
  sqlite3* db_;
};

void RunAsSet(TUpdateContext& ctx, const std::string& table) {
  sqlite3* db = ctx.NewDb.Handle();
  RegisterFunctions(ctx, db);
  // The statement is its own transaction: refused, it leaves nothing.
  ctx.NewDb.Commit();
  TInstalledAttachment attached(ctx);
  // The rules' lookups run statements of their own: closed before the
  // installed database can be detached.
  const std::unique_ptr<TUpdateContext, void (*)(TUpdateContext*)> lookups(&ctx, [](TUpdateContext* context) {
    context->OldSystemQuery.Close();
    context->LookupQuery.Close();
  });
  const TTableShape source(db, kInstalled, table);
  const TTableShape target(db, "main", table);
  TSetStatement statement(table, source, target);
  statement.CopyColumns();
  if (table == "TB_COMUNICADO") AddComunicadoRule(ctx, db, statement, table);
  if (table == "TB_REAJUSTE") AddReajusteRule(ctx, statement);
  if (table == "TB_ITEM_DESP_REAJUSTE") AddExpenseItemRule(ctx, statement);
  statement.Run(db);
}

}  // namespace

bool TransferTableAsSet(TUpdateContext& ctx, const std::string& table) {
  bool done = true;
  try {
    RunAsSet(ctx, table);
  } catch (const std::exception& e) {
    platform::LogEvent("table " + table + " goes row by row: " + e.what());
    done = false;
  }
  return done;
}
