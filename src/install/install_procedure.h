#pragma once
// The work of the "Instalar" button: a new installation or an update, from
// the confirmation to the completion message.
class IWizardOps;

void RunInstallProcedure(IWizardOps& wizard);
