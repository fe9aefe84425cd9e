// GRAFOUT: the pictures of geoPaint documents, photo scraps, photo albums
// and geoWrite documents as 16-colour PCX files.
#include "frame/run.h"
#include "tools/common/tool_main.h"
#include "tools/grafout/driver.h"

int main(int argc, char** argv) {
  return geos::RunToolMain(argc, argv, [](const std::vector<std::string>& args) {
    geos::grafout::StartGrafout();
    geos::grafout::ConvertGraphics(geos::grafout::ReadGraphicsOptions(args));
  });
}
