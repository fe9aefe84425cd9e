/*
 * Remembers which graphics screen is open, so that a fatal error can leave that screen before
 * Fatal ends the run.
 */
#include "tools/grafout/display.h"

#include "frame/run.h"

namespace geos::grafout {
namespace {
PictureScreen* openScreen = nullptr;
}

void SetScreenOpen(PictureScreen* screen) { openScreen = screen; }

void GraphicsFatal(const std::string& message) {
  if (PictureScreen* screen = openScreen) {
    // Forgotten first, so an error raised while leaving goes straight to Fatal.
    openScreen = nullptr;
    screen->LeaveForFatal(message);
  }
  Fatal(message);
}

}  // namespace geos::grafout
