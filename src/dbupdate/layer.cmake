add_library(zeb_dblayer STATIC
)
target_compile_definitions(zeb_dblayer PUBLIC SQLITE_HAS_CODEC)
target_link_libraries(zeb_dblayer PUBLIC zeb_platform PkgConfig::SQLCIPHER)
zeb_warnings(zeb_dblayer)
