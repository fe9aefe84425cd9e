// The screen as GRAFOUT's pipeline and correction dialogue see it: the points
// where a run with the graphics screen (graphics_screen.h) differs from a quiet one.
// The quiet screen here stands for /Q: the file name, a dot per picture and
// the line end on standard output, no pictures, no keys. Owns neither the
// decoders nor the files written.
#pragma once

#include <string>

namespace geos {
class PictureDecoder;
}  // namespace geos

namespace geos::grafout {

// How the pictures of a run go on the screen: the strips of a geoPaint
// document one below the other, or each compacted bitmap alone from the top.
enum class PictureLayout { kStrips, kSingle };

class PictureScreen {
 public:
  virtual ~PictureScreen() = default;

  // The run's start with the GEOS file name, and its end (with the key
  // prompt first when asked: the run's last key, its output complete).
  virtual void Begin(const std::string& name, PictureLayout layout) = 0;
  virtual void End(bool prompt) = 0;
  // One more strip or picture under way: the place of the next strip, or
  // the quiet run's dot.
  virtual void Progress() = 0;
  // A picture shown alone: its status line, also shown with every showing.
  virtual void StartPicture(const std::string& status) = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  // The decoded picture as it stands: a strip at its place, a single
  // picture from the top.
  virtual void ShowPicture(PictureDecoder& picture) = 0;
  // A strip as its file gets it once its level is known: its first `rows`
  // card rows at its place, and nothing of it below them.
  virtual void ShowStripRows(PictureDecoder& strip, int rows) = 0;

  // The next key with a non-zero code, as typed (the dialogue's keys).
  virtual char ReadCommandKey() = 0;
  // One key press of any key, after a picture. `last`: the run's output is
  // complete and only this key is awaited, so that closing the window ends
  // the run as the key would.
  virtual void WaitAnyKey(bool last) = 0;
  // A fatal error of the conversion: the screen is left as the message
  // requires, then the run ends with it (exit code 2).
  [[noreturn]] virtual void Fail(const std::string& message) = 0;
};

class QuietScreen final : public PictureScreen {
 public:
  void Begin(const std::string& name, PictureLayout layout) override;
  void End(bool prompt) override;
  void Progress() override;
  void StartPicture(const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void ShowPicture(PictureDecoder&) override {}
  void ShowStripRows(PictureDecoder&, int) override {}
  // A quiet run corrects nothing (level 4 becomes 3): asking for a key is a
  // broken invariant.
  char ReadCommandKey() override;
  void WaitAnyKey(bool) override {}
  [[noreturn]] void Fail(const std::string& message) override;
};

// The status line of a picture shown alone: "NAME $05", and with the
// picture's own name (a named album) after the file's: "NAME Lake $05".
std::string PictureStatus(const std::string& name, int chain, const std::string& title = {});

}  // namespace geos::grafout
