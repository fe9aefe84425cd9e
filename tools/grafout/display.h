// The seam between GRAFOUT's conversions and its graphics screen. The
// drivers (convert_scraps.h, convert_paint.h) do everything that does not
// need a screen themselves and call this interface at the few points where a
// run with the screen differs: showing a picture or strip, the correction
// dialogues, the key waits and leaving the screen before a fatal message.
// A quiet run (/Q) has no screen object at all.
#pragma once

#include <string>

namespace geos::grafout {

class PictureScreen {
 public:
  virtual ~PictureScreen() = default;

  // Opens the screen with the Commodore 64 colours and writes the status line.
  virtual void Begin(const std::string& status) = 0;
  virtual void ShowStatus(const std::string& text) = 0;

  // Compacted bitmaps: the decoded picture (Scrap()) from the top of the
  // screen, and the correction dialogue on it. The dialogue returns 4 to
  // decode again or the level 1 to 3 chosen for this picture.
  virtual void ShowScrap() = 0;
  virtual int ScrapDialogue() = 0;

  // geoPaint strips: StripImage() drawn at (0, y); the area from line 0 to
  // line y moved up by d lines; the dialogue on the strip at y, returning 4
  // (decode again), 0 (accept as decoded) or the level 1 to 3 for this strip.
  virtual void DrawStrip(int y) = 0;
  virtual void ScrollUp(int y, int d) = 0;
  virtual int PaintDialogue(int y) = 0;

  virtual void WaitKey() = 0;            // one key press
  virtual void Close(bool prompt) = 0;   // with the key prompt first when asked
  // A fatal error while the screen is open: the message in the status line,
  // one key, the screen closed. Fatal follows.
  virtual void LeaveForFatal(const std::string& message) = 0;
};

// The process's screen, opened by the caller's Begin.
PictureScreen& GraphicsScreen();

// The way every unit of GRAFOUT ends on an error of its own: leaves an open
// screen first, then Fatal (exit code 2).
[[noreturn]] void GraphicsFatal(const std::string& message);
// Marks the screen as open (or closed) for GraphicsFatal.
void SetScreenOpen(PictureScreen* screen);

}  // namespace geos::grafout
