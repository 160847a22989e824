# The database access layer (engine wrapper): SQLCipher alone, never the
# system libsqlite3 nor Qt Sql, which share every sqlite3_* symbol.
add_library(zeb_dblayer STATIC
  ado_connection.cpp
  ado_query.cpp
  app_db.cpp
  column_type.cpp
  connection_string.cpp
  date_time.cpp
  db_create.cpp
  engine_error.cpp
  engine_values.cpp
  field_conversion.cpp
  field_index.cpp
  file_lock.cpp
  jet_sql.cpp
  keep_alive_vfs.cpp
  locate_cache.cpp
  locate_index.cpp
  query_columns.cpp
  result_cursor.cpp
  row_buffer.cpp
  sql_script.cpp
  statement_cache.cpp
  table_writer.cpp
)
target_compile_definitions(zeb_dblayer PUBLIC SQLITE_HAS_CODEC)
target_link_libraries(zeb_dblayer PUBLIC zeb_platform PkgConfig::SQLCIPHER)
zeb_warnings(zeb_dblayer)
