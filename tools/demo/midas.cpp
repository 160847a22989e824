// The demo's runtime library: shipped as "midas.dl_" and installed as
// "midas.dll" in the system folder. It only tells which version it is.
#include "product_version.h"

extern "C" const char* zeb_midas_version() { return kProductVersion; }
