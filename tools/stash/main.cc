// STASH: puts converted files and plain files onto a 1541, 1571 or 1581
// disk image, making a new GEOS disk when the image does not exist, or
// checks an image.
#include "frame/run.h"
#include "tools/common/tool_main.h"
#include "tools/stash/stash.h"

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::RunStash); }
