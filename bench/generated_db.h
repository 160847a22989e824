#pragma once
// An installed database of version 3.0.0 in the size of a large customer,
// written straight through the engine in one transaction: it is the set-up
// of a measurement, not part of it.
#include <cstdint>
#include <string>

// The five tables the update carries over, in the order it carries them.
inline constexpr const char* kTransferredTables[] = {"TB_OPERADORA", "TB_PLANO_REAJUSTE", "TB_COMUNICADO",
                                                     "TB_REAJUSTE", "TB_ITEM_DESP_REAJUSTE"};

// Per operator: 200 plans, 100 communiqués with a mix of version stamps and
// transmitted flags, 14 readjustments per communiqué and up to 15 expense
// items per readjustment (some codes missing, some of codes the update
// drops). `path` must not exist.
void GenerateInstalledDatabase(const std::string& path, int operators);

// Rows of the five transferred tables together.
std::int64_t CountTransferredRows(const std::string& path);
