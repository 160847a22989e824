#pragma once
#include <cstdint>
#include <string>

// The conversion rules applied to a row of TB_COMUNICADO, TB_REAJUSTE or
// TB_ITEM_DESP_REAJUSTE after its columns were copied: ctx.SourceQuery
// stands on the source row, ctx.TargetQuery holds the pending new row.
struct TUpdateContext;

// Recomputes and normalises the communiqué's VERSAO_ZEB.
void ApplyComunicadoRule(TUpdateContext& ctx);
// Fills the columns that older databases lack or leave empty.
void ApplyReajusteRule(TUpdateContext& ctx);
// Carries the amounts into the "before" columns for items of communiqués of
// version 3.0.0 or later; false when such an item is not to be kept.
bool ApplyExpenseItemRule(TUpdateContext& ctx);

// The pieces of the communiqué rule that do not depend on the row, for the
// set-based transfer; the rule above is built from them.
// Whether communiqués transmitted under this installed application version
// keep their own stamp (3.0.0 and later) instead of taking that version.
bool StampsOwnVersion(const std::string& systemVersion);
// The stamp of a communiqué not yet transmitted.
const std::string& UntransmittedStamp();
// The version of a transmitted communiqué whose table has no stamp column.
const std::string& UnstampedVersion();
// The VERSAO_ZEB a transmitted communiqué ends with, given its version
// text. Throws EConvertError when the dot-less text is not an integer.
std::string TransmittedStamp(const std::string& version);
// DE_VERSAO_SISTEMA of the first TA_SISTEMA row, "" without rows, read
// through ctx.OldSystemQuery (left open). Throws when the table or the
// column is missing.
std::string InstalledSystemVersion(TUpdateContext& ctx);
// The lookups of the readjustment and expense item rules: ctx.LookupQuery
// opened, if closed, on the plans, or on the communiqués of 3.0.0 or later.
void OpenPlanLookup(TUpdateContext& ctx);
void OpenComunicadoLookup(TUpdateContext& ctx);
// With the plan lookup open: whether a readjustment of this plan without a
// plan code gets the filler (its plan's registration is not the filler).
bool PlanWantsFiller(TUpdateContext& ctx, std::int64_t planSequence, const std::string& operatorRegistration);
// The plan registration that stands for "no registration".
const std::string& PlanFiller();
