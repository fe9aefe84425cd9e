// The stand-in for the graphics screen in a build that has none: a run that
// asks for the screen ends at once and says how to convert without it.
#include "frame/run.h"
#include "tools/grafout/display.h"

namespace geos::grafout {

PictureScreen& GraphicsScreen() {
  Fatal("no graphics screen in this build, use /Q for a quiet translation");
}

}  // namespace geos::grafout
