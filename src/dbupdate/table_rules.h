#pragma once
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
