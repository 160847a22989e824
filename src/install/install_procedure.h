#pragma once
// The work of the "Instalar" button: a new installation or an update, from
// the confirmation to the completion message.
class IWizardOps;

// True when the installation completed: the completion message was shown and
// the wizard closed. Any other end has told the user why.
bool RunInstallProcedure(IWizardOps& wizard);
