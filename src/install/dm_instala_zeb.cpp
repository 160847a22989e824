#include "install/dm_instala_zeb.h"

#include "dbupdate/app_db.h"
#include "dbupdate/connection_string.h"

TdmInstalaZEB* dmInstalaZEB = nullptr;

TdmInstalaZEB::TdmInstalaZEB() {
  adoInstalaZEB.LoginPrompt = false;
  adoInstalaZEB.Mode = TConnectMode::cmShareDenyNone;
}

// This form differs from AppDbConnectionString: no user, the password
// clause last with blanks around "=" and one after the closing quote.
void TdmInstalaZEB::SetDatabasePath(const std::string& path) {
  adoInstalaZEB.ConnectionString =
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ConnectionStringValue(path) +
      ";Persist Security Info=False" + ";Jet OLEDB:Database Password = " + "\"" + kAppDbPassword + "\" ";
}
