// YANK: takes the files of a 1541, 1571 or 1581 disk image into the current
// directory, GEOS files as converted files, plain files as they are.
#include "frame/run.h"
#include "tools/common/tool_main.h"
#include "tools/yank/driver.h"

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::RunYank); }
