#include "install/install_procedure.h"

#include <stdexcept>

// Placeholder until the install procedure lands.
void RunInstallProcedure(IWizardOps&) { throw std::runtime_error("Instalação ainda não disponível"); }
