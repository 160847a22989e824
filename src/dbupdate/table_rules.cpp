#include "dbupdate/table_rules.h"

#include <map>
#include <string>

#include "dbupdate/expense_items.h"
#include "dbupdate/transfer_table.h"
#include "dbupdate/update_context.h"
#include "dbupdate/version_check.h"

namespace {

// Communiqués carry their own version stamp from this version on.
const std::string kStampedFrom = "3.0.0";
// The stamp these rules give communiqués not yet transmitted, and the one
// they leave alone: data of the rules, written with them, not the product's
// version (which may move without the rules changing).
const std::string kRulesCommuniqueStamp = "3.1.5";
// Assumed when the installed communiqués carry no stamp.
const std::string kUnstampedVersion = "2.0.7";
// The plan registration that stands for "no registration".
const std::string kPlanFiller = "999999999";

void OpenIfClosed(TADOQuery& query, const std::string& statement) {
  if (query.Active()) return;
  query.SQL.Clear();
  query.SQL.Add(statement);
  query.Open();
}

void Reopen(TADOQuery& query, const std::string& statement) {
  query.Close();
  query.SQL.Clear();
  query.SQL.Add(statement);
  query.Open();
}

std::string SourceStamp(TADOQuery& source) {
  try {
    return source.FieldByName("VERSAO_ZEB").AsString();
  } catch (const std::exception&) {
    return kUnstampedVersion;
  }
}

std::string SystemVersionOfOpenQuery(TADOQuery& system) {
  TField& field = system.FieldByName("DE_VERSAO_SISTEMA");
  return system.Eof() ? std::string() : field.AsString();
}

// An installed application older than 3.0.0 stamped nothing reliable: its
// own version counts.
std::string TransmittedVersion(TUpdateContext& ctx) {
  const std::string systemVersion = SystemVersionOfOpenQuery(ctx.OldSystemQuery);
  if (StampsOwnVersion(systemVersion)) return SourceStamp(ctx.SourceQuery);
  return systemVersion;
}

std::string NormalisedStamp(const std::string& version) {
  static const std::map<int, std::string> kStamps{{207, "2.0.7"}, {300, "3.0.0"}, {301, "3.0.1"},
                                                  {310, "3.1.0"}, {311, "3.1.1"}, {312, "3.1.2"},
                                                  {313, "3.1.3"}, {314, "3.1.4"}};
  const auto stamp = kStamps.find(StrToInt(VersionDigits(version)));
  return stamp == kStamps.end() ? version : stamp->second;
}

bool MissingOrNull(TField* field) { return field == nullptr || field->IsNull(); }

// A readjustment without a plan code gets the filler, unless its plan's own
// registration is the filler.
void FillPlanCode(TUpdateContext& ctx) {
  TADOQuery& target = ctx.TargetQuery;
  TField* planCode = ctx.SourceQuery.FindField("CD_PLANO_OPER");
  if (planCode == nullptr) {
    target.FieldByName("CD_PLANO_OPER").SetAsString(kPlanFiller);
    return;
  }
  const std::int64_t planSequence = target.FieldByName("SEQ_PLANO").AsInteger();
  if (PlanWantsFiller(ctx, planSequence, target.FieldByName("NR_REGS_OPER").AsString()) && planCode->IsNull())
    target.FieldByName("CD_PLANO_OPER").SetAsString(kPlanFiller);
}

}  // namespace

// std::string compares byte by byte, unsigned.
bool StampsOwnVersion(const std::string& systemVersion) { return !(systemVersion < kStampedFrom); }

const std::string& UntransmittedStamp() { return kRulesCommuniqueStamp; }

const std::string& UnstampedVersion() { return kUnstampedVersion; }

std::string TransmittedStamp(const std::string& version) {
  return version == kRulesCommuniqueStamp ? version : NormalisedStamp(version);
}

std::string InstalledSystemVersion(TUpdateContext& ctx) {
  Reopen(ctx.OldSystemQuery, "SELECT * FROM TA_SISTEMA");
  return SystemVersionOfOpenQuery(ctx.OldSystemQuery);
}

void OpenPlanLookup(TUpdateContext& ctx) { OpenIfClosed(ctx.LookupQuery, "SELECT * FROM TB_PLANO_REAJUSTE"); }

void OpenComunicadoLookup(TUpdateContext& ctx) {
  OpenIfClosed(ctx.LookupQuery, "SELECT * FROM TB_COMUNICADO WHERE VERSAO_ZEB >= '3.0.0'");
}

// A plan that is not found gives the empty text, which is not the filler.
bool PlanWantsFiller(TUpdateContext& ctx, std::int64_t planSequence,
                     const std::string& operatorRegistration) {
  return LookupPlanRegistration(ctx, planSequence, operatorRegistration) != kPlanFiller;
}

const std::string& PlanFiller() { return kPlanFiller; }

void ApplyComunicadoRule(TUpdateContext& ctx) {
  Reopen(ctx.OldSystemQuery, "SELECT * FROM TA_SISTEMA");
  if (!ctx.SourceQuery.FieldByName("IN_TRANSMITIDO").AsBoolean()) {
    ctx.TargetQuery.FieldByName("VERSAO_ZEB").SetAsString(kRulesCommuniqueStamp);
    return;
  }
  const std::string version = TransmittedVersion(ctx);
  // The rules' own stamp is left as copied, which is the same text.
  if (version != kRulesCommuniqueStamp)
    ctx.TargetQuery.FieldByName("VERSAO_ZEB").SetAsString(TransmittedStamp(version));
}

void ApplyReajusteRule(TUpdateContext& ctx) {
  OpenPlanLookup(ctx);
  TADOQuery& source = ctx.SourceQuery;
  TADOQuery& target = ctx.TargetQuery;

  TField* reason = source.FindField("CD_MOTIVO_REAJUSTE");
  if (reason == nullptr || reason->AsInteger() == 0) target.FieldByName("CD_MOTIVO_REAJUSTE").Clear();

  if (MissingOrNull(source.FindField("LG_INT_FRANQ_COPART")))
    target.FieldByName("LG_INT_FRANQ_COPART").SetAsString("N");

  if (MissingOrNull(source.FindField("PC_REAJ_COPART_FRANQ")))
    target.FieldByName("PC_REAJ_COPART_FRANQ").SetAsInteger(0);

  FillPlanCode(ctx);
}

bool ApplyExpenseItemRule(TUpdateContext& ctx) {
  OpenComunicadoLookup(ctx);
  TADOQuery& source = ctx.SourceQuery;
  TADOQuery& target = ctx.TargetQuery;
  if (!LocateComunicado(ctx, source.FieldByName("SEQ_COMUNICADO").AsInteger(),
                        source.FieldByName("NR_REGS_OPER").AsString(),
                        source.FieldByName("DT_INIC_VIGN").AsDateTime()))
    return true;
  if (!IsExpenseItemCode(source.FieldByName("CD_ITEM_DESP_ASST").AsInteger())) return false;
  target.FieldByName("VL_FRANQUIA_ITEM_ANTES")
      .SetAsVariant(source.FieldByName("VL_FRANQUIA_ITEM").AsVariant());
  target.FieldByName("PC_FRANQUIA_ITEM_ANTES")
      .SetAsVariant(source.FieldByName("PC_FRANQUIA_ITEM").AsVariant());
  return true;
}
