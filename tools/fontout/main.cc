// FONTOUT: every point size of a GEOS font as a text picture.
#include "frame/run.h"
#include "tools/common/tool_main.h"
#include "tools/fontout/fontout.h"

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::RunFontout); }
