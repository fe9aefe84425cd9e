// GRAFOUT: the pictures of geoPaint documents, photo scraps, photo albums
// and geoWrite documents as 16-colour PCX files.
#include "frame/run.h"
#include "tools/grafout/driver.h"

int main(int argc, char** argv) {
  auto args = geos::ArgumentsOf(argc, argv);
  return geos::RunTool([&] {
    geos::grafout::StartGrafout();
    geos::grafout::ConvertGraphics(geos::grafout::ReadGraphicsOptions(args));
  });
}
