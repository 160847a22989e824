#pragma once
// A table carried over by one INSERT ... SELECT of the engine, with the
// installed database attached to the staged one, instead of row by row.
// It is taken only when every row of the installed table is already in the
// stored form of its target column, where both ways give the same rows.
#include <string>

struct TUpdateContext;

// Needs what TransferTable needs, with the table known to OldTableNames.
// True when every row is in NewDb, with the table's rule applied. False when
// this way does not fit (a value not in stored form, a missing column, the
// statement refused): NewDb is then as before the call, so the table can
// go row by row from its start and give that way's message.
bool TransferTableAsSet(TUpdateContext& ctx, const std::string& table);
