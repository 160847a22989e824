#pragma once
// Carrying one table of the installed database into the staged new one,
// column by column, with the conversion rules of the tables that need them.
#include <cstdint>
#include <string>

#include "dbupdate/db_types.h"

struct TUpdateContext;

// Needs OldDb and NewDb open, OldTableNames filled and the four queries
// closed. False, touching nothing, when the table is not in OldTableNames
// (letter case ignored); otherwise copies every row and returns true. The
// rules are chosen by the name exactly as passed. append false edits the
// target's current row for each source row instead of adding one.
// Large tables go as one engine statement when their rows allow it (see
// set_transfer.h), every other one row by row.
bool TransferTable(TUpdateContext& ctx, const std::string& table, bool append);

// The row-by-row way of TransferTable for a table known to OldTableNames:
// every source row read, copied column by column, the rule applied, posted.
void TransferTableRowByRow(TUpdateContext& ctx, const std::string& table, bool append);

// With ctx.LookupQuery on TB_PLANO_REAJUSTE: the plan's NR_REG_PLANO, or ""
// when no row has both keys.
std::string LookupPlanRegistration(TUpdateContext& ctx, std::int64_t planSequence,
                                   const std::string& operatorRegistration);

// With ctx.LookupQuery on the communiqués of version 3.0.0 or later: whether
// one has all three keys.
bool LocateComunicado(TUpdateContext& ctx, std::int64_t comunicadoSequence,
                      const std::string& operatorRegistration, TDateTime startDate);

// The version with every "." removed; "0" when nothing is left.
std::string VersionDigits(const std::string& version);
