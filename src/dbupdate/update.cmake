add_library(zeb_dbupdate STATIC
)
target_link_libraries(zeb_dbupdate PUBLIC zeb_dblayer zeb_shell_base)
zeb_warnings(zeb_dbupdate)
