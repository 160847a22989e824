#pragma once
// The data module: the connection with which a new installation tries
// whether the database engine can open the staged database.
#include <string>

#include "dbupdate/ado_connection.h"

class TdmInstalaZEB {
 public:
  TdmInstalaZEB();

  TADOConnection adoInstalaZEB;

  // Points adoInstalaZEB at a database file; does not open it.
  void SetDatabasePath(const std::string& path);
};

// Created by main after the wizard form, alive until the program ends.
extern TdmInstalaZEB* dmInstalaZEB;
