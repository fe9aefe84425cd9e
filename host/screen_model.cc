// The screen model: the frame of palette indexes, the 16 colour values, the
// drawing operations and the key queue. Which window shows the frame is the
// display's business (screen_sdl.cc, or a scripted display in tests).
#include <algorithm>
#include <chrono>
#include <cstring>

#include "frame/bytes.h"
#include "host/screen_model.h"

namespace geos {

// Without extern, a const at namespace scope would be local to this file and need its own
// initializer.
extern const uint8_t kScreenGlyphs[256][8];

namespace {

// The state that the functions below share. The frame holds one palette index per byte, row after
// row, so pixel (3, 2) lies at 2 * 640 + 3 = 1283. Every drawing function keeps the bytes within 0
// to 15, and the exclusive or in PutPlanes relies on it to stay within the 16 colours.
struct Screen {
  std::vector<uint8_t> frame = std::vector<uint8_t>(kScreenWidth * kScreenHeight, 0);
  ScreenColours colours{};
  std::unique_ptr<ScreenDisplay> display;
  bool open = false;
  // Once set, stays set until the next OpenScreen, so a closed window is reported again on later
  // calls.
  bool closedByUser = false;
  std::deque<int> keys;
  std::chrono::steady_clock::time_point lastPresent{};
};

Screen& TheScreen() {
  // Built on first use, so callers don't depend on the order in which files initialize their
  // globals.
  static Screen screen;
  return screen;
}

bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// The eight pixels of a plane byte, the leftmost first, as eight bytes of 0
// or 1 in one word, in the order they lie in memory. Shifting such a word
// or multiplying it by a colour stays inside each byte, so whole groups of
// eight pixels are drawn at once.
using Pixels8 = uint64_t;
// For 0x81 the entry's bytes in memory are 1, 0, 0, 0, 0, 0, 0, 1. Filling it by memcpy rather
// than by shifts keeps that order on machines of either byte order.
struct SpreadTable {
  Pixels8 of[256];
  SpreadTable() {
    for (int b = 0; b < 256; ++b) {
      uint8_t pixels[8];
      for (int j = 0; j < 8; ++j) pixels[j] = static_cast<uint8_t>((b >> (7 - j)) & 1);
      std::memcpy(&of[b], pixels, 8);
    }
  }
};
const SpreadTable kSpread;

Pixels8 LoadPixels(const uint8_t* at) {
  Pixels8 word;
  // The frame address may be any pixel, so it needn't be aligned for a 64-bit read; memcpy allows
  // that.
  std::memcpy(&word, at, 8);
  return word;
}

// A word of a plane image's header; 0 when the image is too short for it.
uint16_t Word(std::span<const uint8_t> image, std::size_t at) {
  return image.size() < at + 2 ? 0 : ReadWord(image, at);
}

}  // namespace

// ---- plane images -----------------------------------------------------------

std::size_t PlaneImageBytesPerPlane(int width) { return width <= 0 ? 0 : (width + 7) / 8; }

// An image 10 pixels wide and 3 lines high needs 2 bytes per plane row, so 4 + 3 * 4 * 2 = 28
// bytes.
std::size_t PlaneImageSize(int width, int height) {
  if (height <= 0) return kPlaneImageHeader;
  return kPlaneImageHeader + static_cast<std::size_t>(height) * 4 * PlaneImageBytesPerPlane(width);
}

// The header stores the size minus one, so the result is at least 1, even for an image too short
// to hold the word.
int PlaneImageWidth(std::span<const uint8_t> image) { return Word(image, 0) + 1; }
int PlaneImageHeight(std::span<const uint8_t> image) { return Word(image, 2) + 1; }

std::vector<uint8_t> GetImage(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clamping both corners keeps at least one pixel: columns 700 to 710 become column 639 alone.
  // Width and height therefore stay at 1 or more, and the words stored minus one can't wrap below
  // 0.
  x1 = std::clamp(x1, 0, kScreenWidth - 1);
  x2 = std::clamp(x2, 0, kScreenWidth - 1);
  y1 = std::clamp(y1, 0, kScreenHeight - 1);
  y2 = std::clamp(y2, 0, kScreenHeight - 1);
  int width = x2 - x1 + 1;
  int height = y2 - y1 + 1;
  std::size_t perPlane = PlaneImageBytesPerPlane(width);
  std::vector<uint8_t> image(PlaneImageSize(width, height), 0);
  PutWord(image, 0, static_cast<uint16_t>(width - 1));
  PutWord(image, 2, static_cast<uint16_t>(height - 1));
  const uint8_t* frame = TheScreen().frame.data();
  for (int line = 0; line < height; ++line) {
    const uint8_t* source = frame + static_cast<std::size_t>(y1 + line) * kScreenWidth + x1;
    for (int col = 0; col < width; ++col) {
      int colour = source[col];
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
  PutPlanes(x, y, PlaneImageWidth(image), PlaneImageHeight(image), image.subspan(kPlaneImageHeader),
            mode);
}

void PutPlanes(int x, int y, int width, int lines, std::span<const uint8_t> planes, PutMode mode) {
  std::size_t perPlane = PlaneImageBytesPerPlane(width);
  std::size_t perLine = 4 * perPlane;
  // Also keeps the division below from dividing by zero when the width is 0 or less.
  if (perLine == 0 || lines <= 0) return;
  // Only whole lines that the image really holds are drawn, and only the
  // columns that fall on the screen.
  int linesHeld = static_cast<int>(planes.size() / perLine);
  lines = std::min(lines, linesHeld);
  // The drawn columns are [firstCol, endCol). A 12-pixel image at x = -6 draws columns 6 to 11, at
  // x = 634 columns 0 to 5. Off to one side the range is empty and the loop doesn't run.
  const int firstCol = std::max(0, -x);
  const int endCol = std::min(width, kScreenWidth - x);
  uint8_t* frame = TheScreen().frame.data();
  for (int line = 0; line < lines && firstCol < endCol; ++line) {
    int sy = y + line;
    if (sy < 0 || sy >= kScreenHeight) continue;
    // Plane 0 holds colour bit 3.
    const uint8_t* bit3 = planes.data() + line * perLine;
    const uint8_t* bit2 = bit3 + perPlane;
    const uint8_t* bit1 = bit2 + perPlane;
    const uint8_t* bit0 = bit1 + perPlane;
    uint8_t* dest = frame + static_cast<std::size_t>(sy) * kScreenWidth;
    for (int col = firstCol; col < endCol;) {
      const std::size_t at = static_cast<std::size_t>(col / 8);
      uint8_t* pixel = dest + (x + col);
      // Eight pixels go at once if the column starts a plane byte and the whole byte is visible.
      // After a cut at the left, single pixels lead up to the next multiple of 8; a cut or partial
      // byte at the right ends in single pixels too.
      if (col % 8 == 0 && col + 8 <= endCol) {
        Pixels8 colours = kSpread.of[bit3[at]] << 3 | kSpread.of[bit2[at]] << 2 |
                          kSpread.of[bit1[at]] << 1 | kSpread.of[bit0[at]];
        if (mode == PutMode::kExclusiveOr) colours ^= LoadPixels(pixel);
        std::memcpy(pixel, &colours, 8);
        col += 8;
        continue;
      }
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (col % 8));
      int colour = ((bit3[at] & mask) ? 8 : 0) | ((bit2[at] & mask) ? 4 : 0) |
                   ((bit1[at] & mask) ? 2 : 0) | ((bit0[at] & mask) ? 1 : 0);
      if (mode == PutMode::kExclusiveOr) colour ^= *pixel;
      *pixel = static_cast<uint8_t>(colour);
      ++col;
    }
  }
}

// ---- the screen ---------------------------------------------------------------

void SetScreenDisplay(std::unique_ptr<ScreenDisplay> display) {
  Screen& s = TheScreen();
  // Must come before the move, so that Close reaches the display that was opened and not its
  // replacement.
  CloseScreen();
  s.display = std::move(display);
}

std::optional<std::string> OpenScreen() {
  Screen& s = TheScreen();
  if (s.open) return std::nullopt;
  // A display made or installed once is kept across CloseScreen and used again by the next
  // opening.
  if (!s.display) s.display = MakeSdlDisplay();
  std::memset(s.frame.data(), 0, s.frame.size());
  s.colours = {};
  s.keys.clear();
  s.closedByUser = false;
  std::string failure;
  // The frame, colours and keys are already reset here, but open stays false, so a later call can
  // try again.
  if (!s.display->Open(failure)) return failure.empty() ? std::string("no display") : failure;
  s.open = true;
  // The clock's epoch stands for long ago, so the first throttled present isn't held back by one
  // from an earlier opening.
  s.lastPresent = {};
  return std::nullopt;
}

void CloseScreen() {
  Screen& s = TheScreen();
  if (!s.open) return;
  // The frame and colours stay as they are, so PixelAt and ScreenFrame can still read the last
  // picture after closing.
  s.open = false;
  s.keys.clear();
  s.display->Close();
}

bool ScreenIsOpen() { return TheScreen().open; }

void SetScreenTitle(const std::string& title) {
  Screen& s = TheScreen();
  if (s.open) s.display->SetTitle(title);
}

void ClearScreen() { std::memset(TheScreen().frame.data(), 0, TheScreen().frame.size()); }

// Masking wraps values instead of limiting them: a component of 65 becomes 1, and index 17 sets
// colour 1.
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
  // An empty column range would turn into a huge unsigned length for memset. Lines need no such
  // test, since the loop doesn't run when y1 > y2.
  if (x1 > x2) return;
  uint8_t* frame = TheScreen().frame.data();
  for (int y = y1; y <= y2; ++y) {
    std::memset(frame + static_cast<std::size_t>(y) * kScreenWidth + x1, colour & 15,
                static_cast<std::size_t>(x2 - x1 + 1));
  }
}

std::span<const uint8_t, kGlyphSize> Glyph(uint8_t character) {
  return std::span<const uint8_t, kGlyphSize>(kScreenGlyphs[character], kGlyphSize);
}

void DrawText(int x, int bottom, std::string_view text, int colour) {
  int top = bottom - (kGlyphSize - 1);
  uint8_t* frame = TheScreen().frame.data();
  const auto value = static_cast<uint8_t>(colour & 15);
  for (unsigned char c : text) {
    if (x >= kScreenWidth) break;
    auto glyph = Glyph(c);
    for (int line = 0; line < kGlyphSize; ++line) {
      const int y = top + line;
      if (y < 0 || y >= kScreenHeight || glyph[line] == 0) continue;
      uint8_t* row = frame + static_cast<std::size_t>(y) * kScreenWidth;
      if (x >= 0 && x + kGlyphSize <= kScreenWidth) {
        // The set pixels take the colour; the others keep theirs.
        const Pixels8 set = kSpread.of[glyph[line]];
        const Pixels8 pixels = (LoadPixels(row + x) & ~(set * 0xFF)) | set * value;
        std::memcpy(row + x, &pixels, 8);
        continue;
      }
      for (int col = 0; col < kGlyphSize; ++col) {
        if ((glyph[line] & (0x80 >> col)) && x + col >= 0 && x + col < kScreenWidth)
          row[x + col] = value;
      }
    }
    x += kGlyphSize;
  }
}

int PixelAt(int x, int y) { return OnScreen(x, y) ? TheScreen().frame[y * kScreenWidth + x] : 0; }

std::span<const uint8_t> ScreenFrame() { return TheScreen().frame; }

bool PresentScreen() {
  Screen& s = TheScreen();
  // True means that the user hasn't closed the window, so drawing code can run on with no screen
  // open.
  if (!s.open) return true;
  s.display->Present(s.frame, s.colours);
  s.lastPresent = std::chrono::steady_clock::now();
  if (!s.display->Poll(s.keys)) s.closedByUser = true;
  return !s.closedByUser;
}

bool PresentScreenThrottled() {
  Screen& s = TheScreen();
  if (!s.open) return true;
  // Within 40 ms of the last present neither the frame is shown nor are events polled, so a window
  // closed in that time is noticed at the next full present.
  if (std::chrono::steady_clock::now() - s.lastPresent < std::chrono::milliseconds(40)) {
    return !s.closedByUser;
  }
  return PresentScreen();
}

// Keys already queued are returned without showing the frame. Otherwise PresentScreen runs first,
// and its Poll may itself bring in keys, in which case there is no wait. An extended key fills two
// entries, the 0 and the scan code, and so takes two calls.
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
