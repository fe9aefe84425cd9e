#include "tools/grafout/screen.h"

#include <algorithm>

#include "cvt/reader.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/screen.h"
#include "tools/grafout/dialogue.h"
#include "tools/grafout/display.h"
#include "tools/grafout/paint.h"
#include "tools/grafout/palette.h"
#include "tools/grafout/scrap.h"

namespace geos::grafout {
namespace {

struct GraphicsState {
  bool open = false;
  int record = kPcPalette;
} graphics;

void LeaveScreen() { CloseGraphics(false); }

// The user closed the window: the run ends like a fatal error, after the
// screen is left (the frame's leave hook closes it).
[[noreturn]] void WindowClosed() { Fatal("window closed"); }

void Show() {
  if (!PresentScreenThrottled()) WindowClosed();
}

void DrawStatus(const std::string& text) {
  FillRectangle(0, kStatusTop, kScreenWidth - 1, kStatusBottom, 0);
  DrawText(0, kStatusBottom, text, PaletteRecord(graphics.record).textColour);
}

// Reads keys until one has a non-zero code; an extended key's second code
// is read and dropped.
int ReadNonZeroKey() {
  for (;;) {
    int key = ReadScreenKey();
    if (key == kKeyWindowClosed) return key;
    if (key != 0) return key;
    if (ReadScreenKey() == kKeyWindowClosed) return kKeyWindowClosed;
  }
}

}  // namespace

void StartScreen() {
  CloseScreen();
  graphics = GraphicsState{};
}

bool GraphicsOpen() { return graphics.open; }

void OpenGraphics() {
  if (graphics.open) return;
  if (std::optional<std::string> failure = OpenScreen()) Fatal(*failure);
  graphics.open = true;
  // Every end of the run, Fatal and internal failures included, leaves the
  // screen before any text is printed.
  SetLeaveHook(LeaveScreen);
}

void UsePalette(int record) {
  OpenGraphics();
  graphics.record = record;
  const ScreenPalette& palette = PaletteRecord(record);
  for (int i = 0; i < kScreenColours; ++i) {
    const Rgb& c = palette.colours[i];
    SetScreenColour(i, Rgb6{static_cast<uint8_t>(c.red / 4), static_cast<uint8_t>(c.green / 4),
                            static_cast<uint8_t>(c.blue / 4)});
  }
  Show();
}

void CloseGraphics(bool prompt) {
  if (graphics.open && prompt) {
    ShowStatus(kKeyPrompt);
    WaitForKey();
  }
  CloseScreen();
  graphics.open = false;
}

void ShowStatus(const std::string& text) {
  DrawStatus(text);
  Show();
}

void DrawImage(int x, int y, const PlaneImage& image) {
  PutPlanes(x, y, image.Width(), image.Lines(), image.pixels, PutMode::kReplace);
  Show();
}

void ScrollRegionUp(int x1, int y1, int x2, int y2, int d) {
  if (d == 0) return;
  x1 = std::clamp(x1, 0, kScreenWidth - 1);
  x2 = std::clamp(x2, 0, kScreenWidth - 1);
  y1 = std::clamp(y1, 0, kScreenHeight - 1);
  y2 = std::clamp(y2, 0, kScreenHeight - 1);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  d = std::min(d, y2 - y1);
  for (int y = y1 + d; y <= y2; ++y) PutImage(x1, y - d, GetImage(x1, y, x2, y), PutMode::kReplace);
  // The lines left behind are cleared by putting their own copy on them.
  for (int y = y2 - d; y <= y2; ++y) PutImage(x1, y, GetImage(x1, y, x2, y), PutMode::kExclusiveOr);
  Show();
}

char ReadCommandKey() {
  int key = ReadNonZeroKey();
  if (key == kKeyWindowClosed) WindowClosed();
  return static_cast<char>(key);
}

void WaitForKey() { ReadCommandKey(); }

void WaitForAnyKey() {
  int key = ReadScreenKey();
  if (key == 0) key = ReadScreenKey();  // the scan code of an extended key
  if (key == kKeyWindowClosed) WindowClosed();
}

void ShowScrap() {
  ClearScreen();
  NormaliseFault();
  const ScrapPicture& picture = Scrap();
  if (picture.width != 0) {
    int lines = std::min(picture.count / picture.width, kScrapScreenLines);
    for (int r = 0; r <= lines / 8; ++r) {
      RenderScrapRow(static_cast<uint8_t>(r));
      PutPlanes(0, 8 * r, ScrapRowImage().Width(), ScrapRowImage().Lines(), ScrapRowImage().pixels,
                PutMode::kReplace);
    }
  }
  ShowStatus(ReadGeosFileName() + " $" + FormatHex(ScrapChain(), 2));
}

void LeaveScreenForFatal(const std::string& message) {
  if (graphics.open) {
    DrawStatus("ERROR: " + message);
    // Closing the window here counts as the key: the run ends either way,
    // with this message.
    PresentScreen();
    ReadNonZeroKey();
  }
  CloseGraphics(false);
}

// The screen as the conversions reach it (display.h).
namespace {

class GrafoutScreen final : public PictureScreen {
 public:
  void Begin(const std::string& status) override {
    UsePalette(kC64Palette);
    grafout::ShowStatus(status);
  }
  void ShowStatus(const std::string& text) override { grafout::ShowStatus(text); }
  void ShowScrap() override { grafout::ShowScrap(); }
  int ScrapDialogue() override { return grafout::ScrapDialogue(kLevelCorrect); }
  void DrawStrip(int y) override { DrawImage(0, y, StripImage()); }
  void ScrollUp(int y, int d) override { ScrollRegionUp(0, 0, kScreenWidth - 1, y, d); }
  int PaintDialogue(int y) override { return grafout::PaintDialogue(kLevelCorrect, y); }
  void WaitKey() override { WaitForAnyKey(); }
  void Close(bool prompt) override { CloseGraphics(prompt); }
  void LeaveForFatal(const std::string& message) override { LeaveScreenForFatal(message); }
};

}  // namespace

PictureScreen& GraphicsScreen() {
  static GrafoutScreen screen;
  return screen;
}

}  // namespace geos::grafout
