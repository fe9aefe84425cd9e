// PROSIN: PC text as geoWrite documents.
#include "tools/common/tool_main.h"
#include "tools/prosin/prosin.h"

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::prosin::RunProsin); }
