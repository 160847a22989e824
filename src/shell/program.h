#pragma once
// Program start: the application, the wizard form, the data module, the
// event loop. The exit status is 0 however the wizard ends; the command
// line may ask for help, the version or an unattended run instead.
int RunInstaller(int argc, char** argv);
