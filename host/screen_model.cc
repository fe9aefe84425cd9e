// The screen model: the frame of palette indexes, the 16 colour values, the
// drawing operations and the key queue. Which window shows the frame is the
// display's business (screen_sdl.cc, or a scripted display in tests).
#include <algorithm>
#include <chrono>
#include <cstring>

#include "host/screen.h"

namespace geos {

extern const uint8_t kScreenGlyphs[256][8];

namespace {

struct Screen {
  std::vector<uint8_t> frame = std::vector<uint8_t>(kScreenWidth * kScreenHeight, 0);
  ScreenColours colours{};
  std::unique_ptr<ScreenDisplay> display;
  bool open = false;
  bool closedByUser = false;
  std::deque<int> keys;
  std::chrono::steady_clock::time_point lastPresent{};
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

void SetPixel(int x, int y, int colour) {
  if (OnScreen(x, y)) TheScreen().frame[y * kScreenWidth + x] = static_cast<uint8_t>(colour & 15);
}

uint16_t Word(std::span<const uint8_t> image, std::size_t at) {
  if (image.size() < at + 2) return 0;
  return static_cast<uint16_t>(image[at] | (image[at + 1] << 8));
}

void PutWord(std::vector<uint8_t>& image, std::size_t at, int value) {
  image[at] = static_cast<uint8_t>(value & 0xFF);
  image[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

// ---- plane images -----------------------------------------------------------

std::size_t PlaneImageBytesPerPlane(int width) { return width <= 0 ? 0 : (width + 7) / 8; }

std::size_t PlaneImageSize(int width, int height) {
  if (height <= 0) return kPlaneImageHeader;
  return kPlaneImageHeader + static_cast<std::size_t>(height) * 4 * PlaneImageBytesPerPlane(width);
}

int PlaneImageWidth(std::span<const uint8_t> image) { return Word(image, 0) + 1; }
int PlaneImageHeight(std::span<const uint8_t> image) { return Word(image, 2) + 1; }

std::vector<uint8_t> GetImage(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::clamp(x1, 0, kScreenWidth - 1);
  x2 = std::clamp(x2, 0, kScreenWidth - 1);
  y1 = std::clamp(y1, 0, kScreenHeight - 1);
  y2 = std::clamp(y2, 0, kScreenHeight - 1);
  int width = x2 - x1 + 1;
  int height = y2 - y1 + 1;
  std::size_t perPlane = PlaneImageBytesPerPlane(width);
  std::vector<uint8_t> image(PlaneImageSize(width, height), 0);
  PutWord(image, 0, width - 1);
  PutWord(image, 2, height - 1);
  for (int line = 0; line < height; ++line) {
    for (int col = 0; col < width; ++col) {
      int colour = PixelAt(x1 + col, y1 + line);
      for (int plane = 0; plane < 4; ++plane) {
        int bit = 3 - plane;
        if ((colour >> bit) & 1) {
          std::size_t at = kPlaneImageHeader + (line * 4 + plane) * perPlane + col / 8;
          image[at] |= static_cast<uint8_t>(0x80 >> (col % 8));
        }
      }
    }
  }
  return image;
}

void PutImage(int x, int y, std::span<const uint8_t> image, PutMode mode) {
  if (image.size() < kPlaneImageHeader) return;
  PutPlanes(x, y, PlaneImageWidth(image), PlaneImageHeight(image), image.subspan(kPlaneImageHeader), mode);
}

void PutPlanes(int x, int y, int width, int lines, std::span<const uint8_t> planes, PutMode mode) {
  std::size_t perPlane = PlaneImageBytesPerPlane(width);
  std::size_t perLine = 4 * perPlane;
  if (perLine == 0 || lines <= 0) return;
  // Only whole lines that the image really holds are drawn.
  int linesHeld = static_cast<int>(planes.size() / perLine);
  lines = std::min(lines, linesHeld);
  for (int line = 0; line < lines; ++line) {
    int sy = y + line;
    if (sy < 0 || sy >= kScreenHeight) continue;
    const uint8_t* row = planes.data() + line * perLine;
    for (int col = 0; col < width; ++col) {
      int sx = x + col;
      if (sx < 0 || sx >= kScreenWidth) continue;
      uint8_t mask = static_cast<uint8_t>(0x80 >> (col % 8));
      int colour = 0;
      for (int plane = 0; plane < 4; ++plane) {
        if (row[plane * perPlane + col / 8] & mask) colour |= 1 << (3 - plane);
      }
      if (mode == PutMode::kExclusiveOr) colour ^= PixelAt(sx, sy);
      SetPixel(sx, sy, colour);
    }
  }
}

// ---- the screen ---------------------------------------------------------------

void SetScreenDisplay(std::unique_ptr<ScreenDisplay> display) {
  Screen& s = TheScreen();
  CloseScreen();
  s.display = std::move(display);
}

std::optional<std::string> OpenScreen() {
  Screen& s = TheScreen();
  if (s.open) return std::nullopt;
  if (!s.display) s.display = MakeSdlDisplay();
  std::fill(s.frame.begin(), s.frame.end(), 0);
  s.colours = {};
  s.keys.clear();
  s.closedByUser = false;
  std::string failure;
  if (!s.display->Open(failure)) return failure.empty() ? std::string("no display") : failure;
  s.open = true;
  s.lastPresent = {};
  return std::nullopt;
}

void CloseScreen() {
  Screen& s = TheScreen();
  if (!s.open) return;
  s.open = false;
  s.keys.clear();
  s.display->Close();
}

bool ScreenIsOpen() { return TheScreen().open; }

void ClearScreen() { std::fill(TheScreen().frame.begin(), TheScreen().frame.end(), 0); }

void SetScreenColour(int index, Rgb6 colour) {
  colour.r &= 63;
  colour.g &= 63;
  colour.b &= 63;
  TheScreen().colours[index & 15] = colour;
}

Rgb6 ScreenColour(int index) { return TheScreen().colours[index & 15]; }

void FillRectangle(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) SetPixel(x, y, colour);
  }
}

std::span<const uint8_t, kGlyphSize> Glyph(uint8_t character) {
  return std::span<const uint8_t, kGlyphSize>(kScreenGlyphs[character], kGlyphSize);
}

void DrawText(int x, int bottom, std::string_view text, int colour) {
  int top = bottom - (kGlyphSize - 1);
  for (unsigned char c : text) {
    if (x >= kScreenWidth) break;
    auto glyph = Glyph(c);
    for (int line = 0; line < kGlyphSize; ++line) {
      for (int col = 0; col < kGlyphSize; ++col) {
        if (glyph[line] & (0x80 >> col)) SetPixel(x + col, top + line, colour);
      }
    }
    x += kGlyphSize;
  }
}

int PixelAt(int x, int y) {
  return OnScreen(x, y) ? TheScreen().frame[y * kScreenWidth + x] : 0;
}

std::span<const uint8_t> ScreenFrame() { return TheScreen().frame; }

bool PresentScreen() {
  Screen& s = TheScreen();
  if (!s.open) return true;
  s.display->Present(s.frame, s.colours);
  s.lastPresent = std::chrono::steady_clock::now();
  if (!s.display->Poll(s.keys)) s.closedByUser = true;
  return !s.closedByUser;
}

bool PresentScreenThrottled() {
  Screen& s = TheScreen();
  if (!s.open) return true;
  if (std::chrono::steady_clock::now() - s.lastPresent < std::chrono::milliseconds(40)) {
    return !s.closedByUser;
  }
  return PresentScreen();
}

int ReadScreenKey() {
  Screen& s = TheScreen();
  if (!s.open) return kKeyWindowClosed;
  if (s.keys.empty()) {
    if (!PresentScreen()) return kKeyWindowClosed;
    while (s.keys.empty()) s.display->WaitKey(s.keys);
  }
  int key = s.keys.front();
  if (key == kKeyWindowClosed) {
    s.closedByUser = true;
    return key;  // stays in the queue: every later read sees the closed window
  }
  s.keys.pop_front();
  return key;
}

}  // namespace geos
