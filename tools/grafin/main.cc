// GRAFIN: PC pictures as geoPaint documents, photo scraps and photo albums.
#include "tools/common/tool_main.h"
#include "tools/grafin/grafin.h"

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::grafin::RunGrafin); }
