#include "dbupdate/update_database.h"

#include <exception>

#include "dbupdate/expense_items.h"
#include "dbupdate/transfer_table.h"
#include "dbupdate/update_context.h"
#include "platform/event_log.h"
#include "session/dialogs.h"
#include "session/install_state.h"
#include "session/wizard_ops.h"

namespace {

bool OpenInstalledDatabase(TUpdateContext& ctx) {
  try {
    ctx.OldDb.Open();
    return true;
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    ctx.OldDb.Close();
    return false;
  }
}

// The staged database is a scratch copy: a run that fails or is cut off
// leaves it behind, the next run stages it anew, and the swap checks it
// before it replaces anything. So its commits do not wait for the disk
// and its rollback journal stays in memory.
void WriteAsScratch(TADOConnection& staged) {
  staged.Execute("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY");
}

// Logged at both ends: the longest steps of an installation.
bool Transfer(TUpdateContext& ctx, const std::string& table) {
  platform::LogEvent("table transfer started: " + table);
  const bool found = TransferTable(ctx, table, true);
  platform::LogEvent("table transfer ended: " + table + (found ? "" : " (not in the installed database)"));
  return found;
}

void CompleteItems(TUpdateContext& ctx) {
  platform::LogEvent("expense items completion started");
  CompleteExpenseItems(ctx);
  platform::LogEvent("expense items completion ended");
}

// Each table needs the ones before it in the new database; the chain stops
// at the first one the installed database lacks.
void RunTransferChain(TUpdateContext& ctx) {
  if (!Transfer(ctx, "TB_OPERADORA")) return;
  const bool plansCopied = Transfer(ctx, "TB_PLANO_REAJUSTE");
  const bool comunicadosCopied = Transfer(ctx, "TB_COMUNICADO");
  if (!(plansCopied && comunicadosCopied)) return;
  if (!Transfer(ctx, "TB_REAJUSTE")) return;
  Transfer(ctx, "TB_ITEM_DESP_REAJUSTE");
  CompleteItems(ctx);
}

// False when the installed database could not be opened. The context goes
// out of scope on every exit, so both files are closed before the caller
// goes on.
bool TransferUserData() {
  TUpdateContext ctx(InstallState.InstallFolder, InstallState.TempFolder + "InstZEB");
  if (!OpenInstalledDatabase(ctx)) return false;
  ctx.OldDb.GetTableNames(ctx.OldTableNames, false);
  ctx.NewDb.Open();
  WriteAsScratch(ctx.NewDb);
  RunTransferChain(ctx);
  ctx.SourceQuery.Close();
  ctx.TargetQuery.Close();
  // Closing commits: a failure here is raised, not lost in a destructor.
  ctx.OldDb.Close();
  ctx.NewDb.Close();
  return true;
}

}  // namespace

bool UpdateDatabase(IWizardOps& wizard) {
  if (TransferUserData()) return true;
  wizard.SetBusy(false);
  return false;
}
