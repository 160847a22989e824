// InstalaZEB: the setup program of Zebrano, started from the folder of the
// unpacked installation media.
#include "shell/program.h"

int main(int argc, char** argv) { return RunInstaller(argc, argv); }
