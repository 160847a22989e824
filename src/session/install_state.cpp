/*
 * Defines the one TInstallState that the installer's steps share.
 */
#include "session/install_state.h"

TInstallState InstallState;
