/*
 * Defines the one shared InstallState object that the wizard and the install steps fill in.
 */
#include "shell/install_state.h"

TInstallState InstallState;
