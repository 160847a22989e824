#include "dbupdate/app_db.h"

std::string AppDbConnectionString(const std::string& folder) {
  return std::string("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") + folder + "/ZEB.mdb" +
         ";Jet OLEDB:Database Password=\"" + kAppDbPassword + "\";Persist Security Info=False";
}
