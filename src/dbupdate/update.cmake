add_library(zeb_dbupdate STATIC
  version_check.cpp
  transfer_table.cpp
  set_transfer.cpp
  table_rules.cpp
  expense_items.cpp
  update_database.cpp
)
target_link_libraries(zeb_dbupdate PUBLIC zeb_dblayer zeb_shell_base)
zeb_warnings(zeb_dbupdate)
