/*
 * Moves values across the engine boundary. ReadColumn returns the storage class as it finds it,
 * whatever the column's declared type, and BindValue writes each TVariant alternative in the
 * stored form that ReadColumn and the text converters read back.
 */
#include "dbupdate/engine_values.h"

#include <sqlite3.h>

#include "dbupdate/date_time.h"
#include "dbupdate/engine_error.h"

TVariant ReadColumn(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt, column);
    case SQLITE_NULL:
      return std::monostate{};
    default: {
      // Text and blob both come back as their bytes; the pointer is fetched before the length, and
      // a null pointer for a zero-length value gives an empty string.
      const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, column));
      return std::string(text == nullptr ? "" : text,
                         static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
    }
  }
}

void BindValue(sqlite3_stmt* stmt, int parameter, const TVariant& value) {
  int rc = SQLITE_OK;
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(stmt, parameter, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt, parameter, *d);
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because the buffers here
    // are gone once this function returns.
    rc = sqlite3_bind_text(stmt, parameter, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  } else if (const auto* t = std::get_if<TDateTime>(&value)) {
    char stored[kDateTimeLength];
    if (const size_t length = WriteDateTime(*t, true, stored)) {
      rc = sqlite3_bind_text(stmt, parameter, stored, static_cast<int>(length), SQLITE_TRANSIENT);
    } else {
      // Years that WriteDateTime cannot write fall back to the allocated form.
      const std::string text = DateTimeToStorage(*t);
      rc = sqlite3_bind_text(stmt, parameter, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  } else if (const auto* b = std::get_if<bool>(&value)) {
    rc = sqlite3_bind_int(stmt, parameter, *b ? 1 : 0);
  } else {
    rc = sqlite3_bind_null(stmt, parameter);
  }
  // One check covers every branch; the error names no table.
  CheckEngine(sqlite3_db_handle(stmt), rc);
}
