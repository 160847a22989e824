#pragma once
// The expense items every readjustment with co-payment of a communiqué of
// version 3.0.0 or later must have, and their completion after the transfer.
#include <array>
#include <cstdint>

struct TUpdateContext;

// The order decides the order in which missing items are appended.
inline constexpr std::array<int, 15> ExpenseItemCodes{6, 3, 4, 2, 5, 37, 34, 16, 20, 21, 22, 38, 23, 35, 7};

bool IsExpenseItemCode(std::int64_t code);

// Appends, through ctx.TargetQuery on NewDb, every missing item of each
// qualifying readjustment with zero values. Leaves ctx.LookupQuery open past
// its last row and ctx.TargetQuery open on the last readjustment's items.
void CompleteExpenseItems(TUpdateContext& ctx);
