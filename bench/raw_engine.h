#pragma once
// The engine reached directly, without the installer's layer: for writing
// the test data and for the floor the layer is measured against.
#include <cstdint>
#include <string>

#include "dbupdate/engine_handle.h"

class RawDatabase {
 public:
  // Opens an existing file keyed with the application's password.
  explicit RawDatabase(const std::string& path);
  void Exec(const std::string& sql);
  std::int64_t Scalar(const std::string& sql);
  sqlite3* Handle() const { return db_.get(); }

 private:
  EngineHandle db_;
};

// A statement that attaches `path` under `alias` with the application's key.
std::string AttachSql(const std::string& path, const std::string& alias);
