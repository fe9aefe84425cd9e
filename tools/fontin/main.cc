// FONTIN: PC bitmap fonts (BDF, PSF) become a GEOS font.
#include "tools/common/tool_main.h"
#include "tools/fontin/fontin.h"

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::RunFontin); }
