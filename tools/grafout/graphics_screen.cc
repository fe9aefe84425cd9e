#include "tools/grafout/graphics_screen.h"

#include <algorithm>

#include "frame/charset.h"
#include "frame/run.h"
#include "host/screen_model.h"
#include "picture/decoder.h"
#include "picture/paint.h"
#include "picture/palette.h"

namespace geos::grafout {
namespace {

// The user closed the window: the run ends like a fatal error, after the
// screen is left (the screen's destructor closes it on the way out).
[[noreturn]] void WindowClosed() { Fatal("window closed"); }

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

// A strip takes at most this many lines: four card rows while it is faulty.
constexpr int kStripMostLines = 8 * kFaultyStripRows;

}  // namespace

GraphicsScreen::~GraphicsScreen() {
  if (open_) CloseScreen();
}

void GraphicsScreen::Show() {
  if (!PresentScreenThrottled()) WindowClosed();
}

void GraphicsScreen::DrawStatus(const std::string& text) {
  FillRectangle(0, kStatusTop, kScreenWidth - 1, kStatusBottom, 0);
  // The screen's glyphs are code page 437; a host name's bytes go as they are.
  std::string shown;
  AppendInCharset(shown, text, Charset::kCp437);
  DrawText(0, kStatusBottom, shown, PaletteRecord(record_).textColour);
}

void GraphicsScreen::UsePalette(int record) {
  if (!open_) {
    if (std::optional<std::string> failure = OpenScreen()) Fatal(*failure);
    open_ = true;
  }
  record_ = record;
  const ScreenPalette& palette = PaletteRecord(record);
  for (int i = 0; i < kScreenColours; ++i) {
    const Rgb& c = palette.colours[i];
    SetScreenColour(i, Rgb6{static_cast<uint8_t>(c.red / 4), static_cast<uint8_t>(c.green / 4),
                            static_cast<uint8_t>(c.blue / 4)});
  }
  Show();
}

void GraphicsScreen::Begin(const std::string& name, PictureLayout layout) {
  layout_ = layout;
  name_ = name;
  stripTop_ = -kStripLines;
  UsePalette(kC64Palette);
  // The name is host text in code page 437; window titles are UTF-8.
  SetScreenTitle(Cp437ToUtf8(name) + " - GRAFOUT");
  ShowStatus(name);
}

void GraphicsScreen::Close(bool prompt) {
  if (open_ && prompt) {
    DrawStatus(name_.empty() ? kKeyPrompt : name_ + "  " + kKeyPrompt);
    // A window closed by now ends the wait as the key would.
    if (PresentScreen()) WaitAnyKey(true);
  }
  CloseScreen();
  open_ = false;
}

void GraphicsScreen::Progress() {
  if (layout_ != PictureLayout::kStrips) return;
  stripTop_ += kStripLines;
  if (stripTop_ >= kScrollLine) {
    int d = stripTop_ / 2;
    ScrollRegionUp(0, 0, kScreenWidth - 1, stripTop_, d);
    stripTop_ -= d;
  }
}

void GraphicsScreen::StartPicture(const std::string& status) {
  pictureStatus_ = status;
  ShowStatus(status);
}

void GraphicsScreen::ShowStatus(const std::string& text) {
  DrawStatus(text);
  Show();
}

void GraphicsScreen::ShowPicture(PictureDecoder& picture) {
  // A single picture shows its bytes from the top, its colour bytes below
  // it, as far as bytes were decoded.
  DrawRows(picture, picture.ShownRows(kScrapScreenLines));
}

void GraphicsScreen::ShowStripRows(PictureDecoder& strip, int rows) { DrawRows(strip, rows); }

void GraphicsScreen::DrawRows(PictureDecoder& picture, int rows) {
  const bool single = layout_ == PictureLayout::kSingle;
  const int top = single ? 0 : stripTop_;
  if (single) ClearScreen();
  for (int r = 0; r < rows; ++r) {
    picture.RenderRow(r, row_);
    PutPlanes(0, top + 8 * r, row_.Width(), row_.Lines(), row_.pixels, PutMode::kReplace);
  }
  if (single) {
    ShowStatus(pictureStatus_);
    return;
  }
  // The lower half of an earlier drawing of this strip, while it was
  // faulty, may still show; it is no part of what the file gets.
  if (8 * rows < kStripMostLines)
    FillRectangle(0, top + 8 * rows, kScreenWidth - 1, top + kStripMostLines - 1, 0);
  Show();
}

void GraphicsScreen::DrawImage(int x, int y, const PlaneImage& image) {
  PutPlanes(x, y, image.Width(), image.Lines(), image.pixels, PutMode::kReplace);
  Show();
}

void GraphicsScreen::ScrollRegionUp(int x1, int y1, int x2, int y2, int d) {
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

char GraphicsScreen::ReadCommandKey() {
  int key = ReadNonZeroKey();
  if (key == kKeyWindowClosed) WindowClosed();
  return static_cast<char>(key);
}

void GraphicsScreen::WaitForKey() { ReadCommandKey(); }

void GraphicsScreen::WaitAnyKey(bool last) {
  int key = ReadScreenKey();
  if (key == 0) key = ReadScreenKey();  // the scan code of an extended key
  if (key == kKeyWindowClosed && !last) WindowClosed();
}

void GraphicsScreen::LeaveForFatal(const std::string& message) {
  if (open_) {
    DrawStatus("ERROR: " + message);
    // Closing the window here counts as the key: the run ends either way,
    // with this message.
    PresentScreen();
    ReadNonZeroKey();
  }
  Close(false);
}

void GraphicsScreen::Fail(const std::string& message) {
  LeaveForFatal(message);
  Fatal(message);
}

}  // namespace geos::grafout
