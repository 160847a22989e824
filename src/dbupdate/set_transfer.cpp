#include "dbupdate/set_transfer.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <stdexcept>
#include <vector>

#include "dbupdate/ado_connection.h"
#include "dbupdate/column_type.h"
#include "dbupdate/connection_string.h"
#include "dbupdate/date_time.h"
#include "dbupdate/engine_error.h"
#include "dbupdate/expense_items.h"
#include "dbupdate/table_rules.h"
#include "dbupdate/update_context.h"
#include "platform/event_log.h"

namespace {

constexpr const char* kInstalled = "zeb_installed";
// Raises an error inside the statement, so that a row not in stored form
// stops it before it is committed.
constexpr const char* kRefuseRow = "zeb_not_in_stored_form";
constexpr const char* kStoredDate = "zeb_stored_date";
constexpr const char* kStoredCurrency = "zeb_stored_currency";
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

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return text;
}

bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

void RefuseRow(sqlite3_context* context, int, sqlite3_value**) {
  sqlite3_result_error(context, "row not in stored form", -1);
}

// The last date found in stored form: the items of one readjustment share
// their date, so most rows are told by one comparison.
struct TLastStoredDate {
  bool known = false;
  char text[kDateTimeLength] = {};
};

// Whether a date-time column's value reads as a date-time and is written
// back as the same text, by the layer's own conversions.
void IsStoredDate(sqlite3_context* context, int, sqlite3_value** arguments) {
  sqlite3_value* value = arguments[0];
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_NULL) return sqlite3_result_int(context, 1);
  if (type != SQLITE_TEXT) return sqlite3_result_int(context, 0);
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const auto size = static_cast<size_t>(sqlite3_value_bytes(value));
  auto* last = static_cast<TLastStoredDate*>(sqlite3_user_data(context));
  if (last->known && size == kDateTimeLength && std::memcmp(text, last->text, size) == 0)
    return sqlite3_result_int(context, 1);
  const std::optional<TDateTime> read = StringToDateTime(std::string_view(text, size));
  char written[kDateTimeLength];
  const bool same =
      read && WriteDateTime(*read, true, written) == size && std::memcmp(written, text, size) == 0;
  if (same) {
    std::memcpy(last->text, text, size);
    last->known = true;
  }
  sqlite3_result_int(context, same ? 1 : 0);
}

// Whether a currency column's number has at most four decimals, so that no
// rounding to the currency's precision changes it.
void IsStoredCurrency(sqlite3_context* context, int, sqlite3_value** arguments) {
  sqlite3_value* value = arguments[0];
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_NULL) return sqlite3_result_int(context, 1);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return sqlite3_result_int(context, 0);
  const double number = sqlite3_value_double(value);
  const bool same = std::abs(number) < 1e15 && std::round(number * 1e4) / 1e4 == number;
  sqlite3_result_int(context, same ? 1 : 0);
}

void RegisterFunctions(sqlite3* db) {
  CheckEngine(db, sqlite3_create_function(db, kRefuseRow, 0, SQLITE_UTF8, nullptr, RefuseRow, nullptr, nullptr));
  CheckEngine(db, sqlite3_create_function_v2(
                      db, kStoredDate, 1, SQLITE_UTF8, new TLastStoredDate, IsStoredDate, nullptr, nullptr,
                      [](void* last) { delete static_cast<TLastStoredDate*>(last); }));
  CheckEngine(db, sqlite3_create_function(db, kStoredCurrency, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                          IsStoredCurrency, nullptr, nullptr));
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
    if (column == nullptr || column->type != type) throw ENotAsSet("column " + name + " missing or of another type");
    return *column;
  }

 private:
  std::vector<TColumn> columns_;
};

bool IsCurrency(const TColumn& column) {
  const std::string declared = Upper(column.declared);
  return declared.starts_with("CURRENCY") || declared.starts_with("MONEY");
}

// Whether the value `e` is stored exactly as the target column would store
// it after reading it as a typed value and writing it: then copying it
// unchanged is the same as the row-by-row copy. Anything the row-by-row
// way would convert, round or refuse is not.
std::string InStoredForm(const std::string& e, const TColumn& target) {
  switch (target.type) {
    case TFieldType::ftInteger:
      return "typeof(" + e + ") IN ('integer', 'null')";
    case TFieldType::ftString:
      return "typeof(" + e + ") IN ('text', 'null')";
    case TFieldType::ftFloat:
      if (IsCurrency(target)) return std::string(kStoredCurrency) + "(" + e + ")";
      return "(" + e + " IS NULL OR (typeof(" + e + ") IN ('integer', 'real') AND abs(" + e + ") < 1e15))";
    case TFieldType::ftDateTime:
      return std::string(kStoredDate) + "(" + e + ")";
    case TFieldType::ftBoolean:
      return "(" + e + " IS NULL OR (typeof(" + e + ") = 'integer' AND " + e + " IN (0, 1)))";
  }
  return "0";
}

// A value of one column carried into another unchanged only between
// columns that read and store it alike.
void RequireSameForm(const TColumn& source, const TColumn& target) {
  const bool sameType = source.type == target.type;
  const bool sameFloat = source.type != TFieldType::ftFloat || Upper(source.declared) == Upper(target.declared);
  if (!sameType || !sameFloat) throw ENotAsSet("column " + source.name + " of another type in the new table");
}

// The INSERT ... SELECT of one table: a target column per expression over
// the installed row `s`, the conditions every row must meet, the rule's
// joins and which rows are kept.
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
      Require(InStoredForm(Field(column.name), *into));
      Set(into->name, into->type == TFieldType::ftString ? "NULLIF(" + Field(column.name) + ", '')"
                                                         : Field(column.name));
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

  void Require(const std::string& condition) { conditions_ += " AND (" + condition + ")"; }
  void Join(const std::string& clause) { joins_ += " " + clause; }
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
    return "INSERT INTO main." + Name(table_) + " (" + names + ") SELECT " + values + " FROM " + kInstalled + "." +
           Name(table_) + " AS s" + joins_ + " WHERE CASE WHEN coalesce(1" + conditions_ + ", 0) THEN " + keep_ +
           " ELSE " + kRefuseRow + "() END ORDER BY s._rowid_";
  }

  std::string table_;
  const TTableShape& source_;
  const TTableShape& target_;
  std::vector<std::pair<std::string, std::string>> columns_;
  std::string conditions_;
  std::string joins_;
  std::string keep_ = "1";
  std::vector<std::string> params_;
};

// A lookup table of the new database is used by a join only when its keys
// are in stored form and unique, where the join finds what Locate finds.
void RequireLookupTable(sqlite3* db, const std::string& table, const std::string& where,
                        const std::vector<std::pair<std::string, TFieldType>>& keys) {
  const TTableShape shape(db, "main", table);
  std::string clean = "1", grouping;
  for (const auto& [key, type] : keys) {
    const TColumn& column = shape.Require(key, type);
    clean += " AND " + Name(key) + " IS NOT NULL AND " + InStoredForm(Name(key), column);
    grouping += (grouping.empty() ? "" : ", ") + Name(key);
  }
  const std::string from = " FROM main." + Name(table) + " WHERE " + where;
  TStatement unclean = Prepare(db, "SELECT 1" + from + " AND NOT coalesce(" + clean + ", 0) LIMIT 1");
  TStatement repeated = Prepare(db, "SELECT 1" + from + " GROUP BY " + grouping + " HAVING count(*) > 1 LIMIT 1");
  if (sqlite3_step(unclean.get()) == SQLITE_ROW || sqlite3_step(repeated.get()) == SQLITE_ROW)
    throw ENotAsSet("lookup table " + table + " not in stored form");
}

// The texts a transmitted communiqué's stamp takes, one WHEN per distinct
// stamp of the installed table; anything else refuses the statement.
std::string StampOfEachVersion(sqlite3* db, TSetStatement& statement, const std::string& table) {
  TStatement versions = Prepare(db, "SELECT DISTINCT coalesce(VERSAO_ZEB, '') FROM " + std::string(kInstalled) + "." +
                                        Name(table) + " WHERE coalesce(IN_TRANSMITIDO, 0) <> 0");
  std::string cases;
  size_t count = 0;
  while (sqlite3_step(versions.get()) == SQLITE_ROW) {
    if (++count > kMaxStamps) throw ENotAsSet("too many distinct stamps");
    const auto* text = static_cast<const char*>(sqlite3_column_blob(versions.get(), 0));
    const std::string version(text == nullptr ? "" : text, static_cast<size_t>(sqlite3_column_bytes(versions.get(), 0)));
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
  statement.Set("VERSAO_ZEB", "CASE WHEN coalesce(" + TSetStatement::Field("IN_TRANSMITIDO") + ", 0) = 0 THEN " +
                                  statement.Param(UntransmittedStamp()) + " ELSE " + transmitted + " END");
}

// `present` when the installed table has the column, else `absent`.
std::string BySourceColumn(const TSetStatement& statement, const std::string& column, TFieldType type,
                           const std::string& present, const std::string& absent) {
  if (statement.Source().Find(column) == nullptr) return absent;
  statement.Source().Require(column, type);
  return present;
}

void AddReajusteRule(sqlite3* db, TSetStatement& statement) {
  const std::string planFiller = statement.Param("999999999");
  const std::string seqPlano = TSetStatement::Field("SEQ_PLANO");
  const std::string operatorRegistration = TSetStatement::Field("NR_REGS_OPER");
  statement.Require("typeof(" + seqPlano + ") = 'integer'");
  statement.Require("typeof(" + operatorRegistration + ") = 'text' AND " + operatorRegistration + " <> ''");
  statement.Target().Require("CD_MOTIVO_REAJUSTE", TFieldType::ftInteger);
  statement.Target().Require("LG_INT_FRANQ_COPART", TFieldType::ftString);
  statement.Target().Require("PC_REAJ_COPART_FRANQ", TFieldType::ftFloat);
  statement.Target().Require("CD_PLANO_OPER", TFieldType::ftString);

  const std::string reason = TSetStatement::Field("CD_MOTIVO_REAJUSTE");
  statement.Set("CD_MOTIVO_REAJUSTE",
                BySourceColumn(statement, "CD_MOTIVO_REAJUSTE", TFieldType::ftInteger,
                               "CASE WHEN coalesce(" + reason + ", 0) = 0 THEN NULL ELSE " + reason + " END", "NULL"));
  const std::string flag = TSetStatement::Field("LG_INT_FRANQ_COPART");
  statement.Set("LG_INT_FRANQ_COPART",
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
  RequireLookupTable(db, "TB_PLANO_REAJUSTE", "1",
                     {{"SEQ_PLANO", TFieldType::ftInteger}, {"NR_REGS_OPER", TFieldType::ftString}});
  statement.Target().Require("SEQ_PLANO", TFieldType::ftInteger);
  statement.Target().Require("NR_REGS_OPER", TFieldType::ftString);
  TTableShape(db, "main", "TB_PLANO_REAJUSTE").Require("NR_REG_PLANO", TFieldType::ftString);
  statement.Join("LEFT JOIN main.TB_PLANO_REAJUSTE AS p ON p.SEQ_PLANO = " + seqPlano +
                 " AND p.NR_REGS_OPER = " + operatorRegistration);
  const std::string planCode = TSetStatement::Field("CD_PLANO_OPER");
  statement.Set("CD_PLANO_OPER", "CASE WHEN " + planCode + " IS NULL AND coalesce(p.NR_REG_PLANO, '') <> " +
                                     planFiller + " COLLATE BINARY THEN " + planFiller + " ELSE NULLIF(" + planCode +
                                     ", '') END");
}

std::string ExpenseItemCodeList() {
  std::string list;
  for (int code : ExpenseItemCodes) list += (list.empty() ? "" : ", ") + std::to_string(code);
  return list;
}

// The item's "before" column takes the source value for items of
// communiqués of 3.0.0 or later, else what it copied.
void CarryBefore(TSetStatement& statement, const std::string& from, const std::string& into, const std::string& found) {
  const TColumn& value = statement.Source().Require(from, statement.Target().Require(into, TFieldType::ftFloat).type);
  const TColumn& before = *statement.Target().Find(into);
  RequireSameForm(value, before);
  statement.Require(InStoredForm(TSetStatement::Field(from), before));
  const std::string copied = statement.Source().Find(into) != nullptr ? TSetStatement::Field(into) : "NULL";
  statement.Set(into, "CASE WHEN " + found + " THEN " + TSetStatement::Field(from) + " ELSE " + copied + " END");
}

void AddExpenseItemRule(sqlite3* db, TSetStatement& statement) {
  RequireLookupTable(db, "TB_COMUNICADO", "VERSAO_ZEB >= '3.0.0'",
                     {{"SEQ_COMUNICADO", TFieldType::ftInteger},
                      {"NR_REGS_OPER", TFieldType::ftString},
                      {"DT_INIC_VIGN", TFieldType::ftDateTime}});
  const TTableShape& source = statement.Source();
  const std::string sequence = TSetStatement::Field("SEQ_COMUNICADO");
  const std::string registration = TSetStatement::Field("NR_REGS_OPER");
  const std::string start = TSetStatement::Field("DT_INIC_VIGN");
  const std::string code = TSetStatement::Field("CD_ITEM_DESP_ASST");
  source.Require("SEQ_COMUNICADO", TFieldType::ftInteger);
  source.Require("NR_REGS_OPER", TFieldType::ftString);
  source.Require("DT_INIC_VIGN", TFieldType::ftDateTime);
  source.Require("CD_ITEM_DESP_ASST", TFieldType::ftInteger);
  statement.Require("typeof(" + sequence + ") = 'integer' AND typeof(" + registration + ") = 'text' AND " + start +
                    " IS NOT NULL");
  statement.Join("LEFT JOIN main.TB_COMUNICADO AS c ON c.SEQ_COMUNICADO = " + sequence +
                 " AND c.NR_REGS_OPER = " + registration + " AND c.DT_INIC_VIGN = " + start +
                 " AND c.VERSAO_ZEB >= '3.0.0'");
  const std::string found = "c._rowid_ IS NOT NULL";
  CarryBefore(statement, "VL_FRANQUIA_ITEM", "VL_FRANQUIA_ITEM_ANTES", found);
  CarryBefore(statement, "PC_FRANQUIA_ITEM", "PC_FRANQUIA_ITEM_ANTES", found);
  statement.Keep("NOT (" + found + " AND coalesce(" + code + ", 0) NOT IN (" + ExpenseItemCodeList() + "))");
}

// The installed database attached to the staged one's connection, with
// the same password, for one table; detached on every exit. The update's
// own lock on the installed file stays with OldDb.
class TInstalledAttachment {
 public:
  explicit TInstalledAttachment(TUpdateContext& ctx) : db_(ctx.NewDb.Handle()) {
    TStatement attach = Prepare(db_, "ATTACH DATABASE ?1 AS " + std::string(kInstalled) + " KEY ?2");
    BindTexts(db_, attach.get(), {ctx.OldDb.FileName(), ParseConnectionString(ctx.OldDb.ConnectionString).password});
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
  RegisterFunctions(db);
  // The statement is its own transaction: refused, it leaves nothing.
  ctx.NewDb.Commit();
  TInstalledAttachment attached(ctx);
  const TTableShape source(db, kInstalled, table);
  const TTableShape target(db, "main", table);
  TSetStatement statement(table, source, target);
  statement.CopyColumns();
  if (table == "TB_COMUNICADO") AddComunicadoRule(ctx, db, statement, table);
  if (table == "TB_REAJUSTE") AddReajusteRule(db, statement);
  if (table == "TB_ITEM_DESP_REAJUSTE") AddExpenseItemRule(db, statement);
  statement.Run(db);
}

}  // namespace

bool TransferTableAsSet(TUpdateContext& ctx, const std::string& table) {
  try {
    RunAsSet(ctx, table);
    return true;
  } catch (const std::exception& e) {
    ctx.OldSystemQuery.Close();
    platform::LogEvent("table " + table + " goes row by row: " + e.what());
    return false;
  }
}
