// GRAFOUT's graphics screen: opening it with one of the two colour records,
// the status line at the bottom, drawing plane images, scrolling, command
// keys, the display of a decoded compacted bitmap and leaving the screen
// before any message of an early end goes to standard output. The screen
// itself (frame, window, keys) is host/screen.h; the dialogues on it are
// dialogue.h.
#pragma once

#include <string>

#include "tools/grafout/picture.h"

namespace geos::grafout {

inline constexpr int kStatusTop = 471;     // the status line: lines 471 to 479
inline constexpr int kStatusBottom = 479;
inline constexpr int kScrapScreenLines = 469;  // the most lines of a decoded bitmap shown
inline const std::string kKeyPrompt = "<<Press a key to continue>>";

void StartScreen();  // record 0 current, screen closed
bool GraphicsOpen();

// Opens the screen; without a usable display the run ends with the reason.
void OpenGraphics();
// Opens the screen and sets its 16 colours from record n (0 or 1), each
// component divided by 4.
void UsePalette(int record);
void CloseGraphics(bool prompt);
// The status line in the current record's text colour.
void ShowStatus(const std::string& text);
void DrawImage(int x, int y, const PlaneImage& image);
void ScrollRegionUp(int x1, int y1, int x2, int y2, int d);
// The next key with a non-zero code (an extended key's scan code is dropped).
char ReadCommandKey();
// Waits for one key with a non-zero code (the prompts and the error line).
void WaitForKey();
// Waits for one key press of any key, extended keys included (after each
// compacted bitmap).
void WaitForAnyKey();
// The decoded compacted bitmap from the top, with its colour bytes below it,
// and its name in the status line.
void ShowScrap();
// An error while the screen is open: the message in the status line, one key,
// the screen closed. The caller ends the run.
void LeaveScreenForFatal(const std::string& message);

}  // namespace geos::grafout
