#include "tools/grafout/convert_paint.h"

#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/text.h"
#include "tools/grafout/display.h"
#include "tools/grafout/paint.h"
#include "tools/grafout/palette.h"
#include "tools/grafout/pcx.h"

namespace geos::grafout {
namespace {

constexpr int kScrollLine = 430;  // a strip starting here would reach the status line

// Decodes until the strip is accepted or a level other than 4 is chosen.
int DecodeWithCorrection(PictureScreen* screen, int runLevel, int y) {
  int level;
  do {
    DecodePaintChain();
    level = StripFault().message.empty() ? kLevelNone : runLevel;
    if (screen && level > kLevelNone) {
      RenderPaintStrip();
      screen->DrawStrip(y);
      if (level == kLevelCorrect) {
        level = screen->PaintDialogue(y);
        screen->ShowStatus(ReadGeosFileName());
      }
    }
  } while (level == kLevelCorrect);
  return level;
}

}  // namespace

void ConvertPainting(const std::string& output, bool screen, bool waitKey, int level) {
  const int runLevel = EffectiveLevel(level, screen);
  PictureScreen* display = nullptr;
  if (screen) {
    display = &GraphicsScreen();
    display->Begin(ReadGeosFileName());
    SetScreenOpen(display);
  } else {
    WriteText(ReadGeosFileName() + " ");
  }
  const bool writing = !output.empty();
  if (writing) PcxCreate(output, kC64Palette, kPaintWidth);  // before any chain is examined

  int y = -kStripLines;
  Strip() = PaintStrip{};
  StripImage() = PlaneImage{};
  const uint8_t last = LastPaintChain();
  for (int k = 0; k <= last; ++k) {
    SetStripChain(static_cast<uint8_t>(k));
    LoadChain(k);
    if (display) {
      y += kStripLines;
      if (y >= kScrollLine) {
        int d = y / 2;
        display->ScrollUp(y, d);
        y -= d;
      }
    } else {
      WriteText(".");
    }
    int stripLevel = DecodeWithCorrection(display, runLevel, y);
    DecodeFault& fault = StripFault();
    if (fault.message.empty()) fault.message = "<UNKNOWN>";
    RenderPaintStrip();
    if (display) display->DrawStrip(y);
    if (stripLevel == kLevelContinue) {
      if (display) display->ShowStatus("*** " + fault.message);
      StripImage().heightMinusOne = kStripLines - 1;  // only the strip's own 16 lines go on
    }
    if (stripLevel == kLevelBlackWhite) {
      if (display) display->ShowStatus("*** " + fault.message);
      // Written as complete: what was decoded, grey for colours never reached.
      Strip().count = kPaintStripSize;
      RenderPaintStrip();
    }
    if (writing) PcxWriteImage(StripImage());
    if (stripLevel == kLevelStop) {
      // The faulty strip is the last one of a valid file.
      if (writing) PcxClose();
      GraphicsFatal(fault.message);
    }
  }
  if (writing) PcxClose();
  if (display) {
    SetScreenOpen(nullptr);
    display->Close(waitKey);
  } else {
    WriteLine();
  }
}

}  // namespace geos::grafout
