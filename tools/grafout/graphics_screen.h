// GRAFOUT's graphics screen: opening it with one of the two colour records,
// the status line at the bottom, decoded pictures drawn card row by card row
// (strips one below the other, scrolled up before they reach the status line;
// single pictures from the top), command keys, and leaving the screen before
// any message of an early end goes to standard output. Owns the screen's
// state for one run; the frame, window and keys are host/screen_model.h's, and the
// correction dialogue reaches it through its interface only (picture_screen.h).
#pragma once

#include <string>

#include "picture/plane_image.h"
#include "tools/grafout/picture_screen.h"

namespace geos::grafout {

inline constexpr int kStatusTop = 471;  // the status line: lines 471 to 479
inline constexpr int kStatusBottom = 479;
inline constexpr int kScrapScreenLines = 469;  // the most lines of a decoded bitmap shown
inline constexpr int kScrollLine = 430;        // a strip starting here would reach the status line
inline const std::string kKeyPrompt = "<<Press a key to continue>>";

class GraphicsScreen final : public PictureScreen {
 public:
  GraphicsScreen() = default;
  // A screen still open is closed without a key, so that every end of the
  // run, Fatal and internal failures included, leaves it before any text
  // is printed.
  ~GraphicsScreen() override;
  GraphicsScreen(const GraphicsScreen&) = delete;
  GraphicsScreen& operator=(const GraphicsScreen&) = delete;

  // Opens the screen with the Commodore 64 colours and the name in the
  // status line and the window's title.
  void Begin(const std::string& name, PictureLayout layout) override;
  void End(bool prompt) override { Close(prompt); }
  void Progress() override;
  void StartPicture(const std::string& status) override;
  // The status line in the current record's text colour.
  void ShowStatus(const std::string& text) override;
  void ShowPicture(PictureDecoder& picture) override;
  void ShowStripRows(PictureDecoder& strip, int rows) override;
  // An extended key's scan code is dropped.
  char ReadCommandKey() override;
  // Extended keys included.
  void WaitAnyKey(bool last) override;
  // The message in the status line, one key, the screen closed; then Fatal.
  [[noreturn]] void Fail(const std::string& message) override;

  bool IsOpen() const { return open_; }
  // Opens the screen when closed (without a usable display the run ends with
  // the reason) and sets its 16 colours from record n (0 or 1), each
  // component divided by 4.
  void UsePalette(int record);
  // With the prompt the document's name comes first in the status line,
  // and any key ends the wait, as does closing the window.
  void Close(bool prompt);
  void DrawImage(int x, int y, const PlaneImage& image);
  void ScrollRegionUp(int x1, int y1, int x2, int y2, int d);
  // Waits for one key with a non-zero code (the prompts and the error line).
  void WaitForKey();
  // An error while the screen is open: the message in the status line, one
  // key, the screen closed. The caller ends the run.
  void LeaveForFatal(const std::string& message);

 private:
  void Show();
  // The first `rows` card rows: a strip at its place, below them its place
  // cleared; a single picture from the top of a cleared screen.
  void DrawRows(PictureDecoder& picture, int rows);
  void DrawStatus(const std::string& text);

  bool open_ = false;
  int record_ = 0;  // kPcPalette until a record is used
  PictureLayout layout_ = PictureLayout::kSingle;
  std::string name_;           // the document's, as Begin got it
  int stripTop_ = 0;           // the line the current strip starts on
  std::string pictureStatus_;  // of the single picture shown
  PlaneImage row_;             // the card row being drawn
};

}  // namespace geos::grafout
