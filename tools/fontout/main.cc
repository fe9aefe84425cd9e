// FONTOUT: every point size of a GEOS font as a text picture.
#include "frame/run.h"
#include "tools/fontout/fontout.h"

int main(int argc, char** argv) {
  auto args = geos::ArgumentsOf(argc, argv);
  return geos::RunTool([&] { geos::RunFontout(args); });
}
