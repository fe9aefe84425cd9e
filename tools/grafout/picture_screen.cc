#include "tools/grafout/picture_screen.h"

#include "frame/failure.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"

namespace geos::grafout {

void QuietScreen::Begin(const std::string& name, PictureLayout) { WriteText(name + " "); }
void QuietScreen::End(bool) { WriteLine(); }
void QuietScreen::Progress() { WriteText("."); }
char QuietScreen::ReadCommandKey() { RaiseInternal(kUnknownFault, kUnitTool, 5); }
void QuietScreen::Fail(const std::string& message) { Fatal(message); }

std::string PictureStatus(const std::string& name, int chain, const std::string& title) {
  return name + (title.empty() ? "" : " " + title) + " $" +
         FormatHex(static_cast<uint32_t>(chain), 2);
}

}  // namespace geos::grafout
