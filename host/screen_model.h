// Our stand-in for the graphics library: a 640 x 480 screen of 16 palette
// colours with 6-bit colour values, filled rectangles, 8 x 8 text in code
// page 437 glyphs, plane images put (replacing or by exclusive or) and got,
// and single keys in DOS codes. The frame lives here; a display (the SDL
// window, or a scripted one in tests) only shows it and delivers keys.
// No SDL or OS types cross this header.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace geos {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kScreenColours = 16;
inline constexpr int kGlyphSize = 8;

// A colour as the screen's digital-to-analogue converter takes it: 0 to 63
// per component.
struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb6&) const = default;
};
using ScreenColours = std::array<Rgb6, kScreenColours>;

// The 8-bit display level of a 6-bit component (63 gives 255).
constexpr uint8_t DisplayLevel(uint8_t sixBit) {
  return static_cast<uint8_t>((sixBit << 2) | (sixBit >> 4));
}

// ---- plane images -----------------------------------------------------------
// The layout in which pixels leave and enter the screen: the width and the
// number of lines, each minus one, as 16-bit little-endian words, then for
// every line four plane rows of ceil(width / 8) bytes, colour bit 3 first; the
// most significant bit of a byte is the leftmost pixel.
inline constexpr std::size_t kPlaneImageHeader = 4;
std::size_t PlaneImageBytesPerPlane(int width);
std::size_t PlaneImageSize(int width, int height);
int PlaneImageWidth(std::span<const uint8_t> image);   // from the header
int PlaneImageHeight(std::span<const uint8_t> image);  // from the header

enum class PutMode { kReplace, kExclusiveOr };

// ---- keys -------------------------------------------------------------------
// Keys are DOS codes: characters as their codes, Enter 13, Esc 27, cursor
// and function keys as 0 followed by the scan code; Shift, Ctrl or Alt
// pressed and released alone as 0 and its scan code too (a wait for any key
// ends with it, a command read skips it).
inline constexpr int kKeyWindowClosed = -1;  // the user closed the window

// What shows the frame and delivers keys. The SDL window is one; tests
// install a scripted one.
class ScreenDisplay {
 public:
  virtual ~ScreenDisplay() = default;
  // Opens the display; on failure returns false and sets the reason.
  virtual bool Open(std::string& failure) = 0;
  virtual void Close() = 0;
  // Shows the frame (palette indexes, kScreenWidth x kScreenHeight).
  virtual void Present(std::span<const uint8_t> frame, const ScreenColours& colours) = 0;
  // Handles pending window events without waiting, appending the keys
  // typed meanwhile (the keyboard buffers them); false once the window was
  // closed by the user.
  virtual bool Poll(std::deque<int>& keys) = 0;
  // Waits for the next key press and appends its DOS codes (one, or 0 and
  // the scan code) to keys; appends kKeyWindowClosed when the window closes.
  virtual void WaitKey(std::deque<int>& keys) = 0;
  // The title of the window (UTF-8).
  virtual void SetTitle(const std::string& title) = 0;
};

std::unique_ptr<ScreenDisplay> MakeSdlDisplay();

// ---- the screen ---------------------------------------------------------------
// Replaces the display that OpenScreen uses (null: the SDL window again).
// The screen must be closed.
void SetScreenDisplay(std::unique_ptr<ScreenDisplay> display);

// Opens the screen, cleared to colour 0 with every colour black. Returns
// nothing on success, else the display's reason.
std::optional<std::string> OpenScreen();
void CloseScreen();  // back to text mode; nothing when closed
bool ScreenIsOpen();
// The title of the open screen's window, UTF-8 ("GRAFOUT" when opened).
void SetScreenTitle(const std::string& title);

void ClearScreen();
void SetScreenColour(int index, Rgb6 colour);
Rgb6 ScreenColour(int index);

// Both corners are included and may come in any order; the parts outside
// the screen are left out.
void FillRectangle(int x1, int y1, int x2, int y2, int colour);
// Code page 437 text in the 8 x 8 font, from x to the right, the bottom
// line of the characters on line `bottom`; only the glyphs' set pixels are
// drawn.
void DrawText(int x, int bottom, std::string_view text, int colour);

// The rectangle (corners included, clipped to the screen) as a plane image.
std::vector<uint8_t> GetImage(int x1, int y1, int x2, int y2);
// Puts a plane image with its top left corner at (x, y); pixels off the
// screen are left out. An image shorter than its header says draws what
// it holds.
void PutImage(int x, int y, std::span<const uint8_t> image, PutMode mode);
// The same for the pixel lines of an image whose size is kept apart.
void PutPlanes(int x, int y, int width, int lines, std::span<const uint8_t> planes, PutMode mode);

int PixelAt(int x, int y);  // palette index, 0 outside the screen
std::span<const uint8_t> ScreenFrame();

// Shows the frame now, or at most every few hundredths of a second while
// drawing goes on (Throttled), and handles window events. False once the
// user closed the window.
bool PresentScreen();
bool PresentScreenThrottled();

// Reads one key code as the keyboard gives it: a character, or 0 and then
// the scan code of an extended key on the next call; kKeyWindowClosed when
// the window was closed. Shows the frame first.
int ReadScreenKey();

// The glyph of a code page 437 character, one byte per line, top first.
std::span<const uint8_t, kGlyphSize> Glyph(uint8_t character);

}  // namespace geos
