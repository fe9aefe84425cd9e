// CATALOG: a collection of GEOS disk images, archives and converted files as
// a folder of web pages.
#include "tools/catalog/catalog.h"
#include "tools/common/tool_main.h"

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::catalog::RunCatalog); }
