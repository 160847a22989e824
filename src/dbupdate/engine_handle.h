#pragma once
// An open engine connection that closes itself.
#include <sqlite3.h>

#include <memory>

struct EngineCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using EngineHandle = std::unique_ptr<sqlite3, EngineCloser>;
