#pragma once
// Program start: the application, the wizard form, the data module, the
// event loop. The exit status is 0 however the wizard ends.
int RunInstaller(int argc, char** argv);
