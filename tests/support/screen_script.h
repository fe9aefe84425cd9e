// A display without a window for tests: it counts what was shown, keeps the
// last frame it was given and hands out a scripted list of keys, then the
// closed window once the script is used up (so a test never hangs).
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/screen_model.h"
#include "tests/support/pc_glyphs.h"

namespace geos {

// Reads back a line of 8 x 8 text whose characters' bottom is on line
// `bottom`, by matching every cell of the frame (set = any colour but 0)
// against the PC font's glyphs as the tests write them (tests/support/
// pc_glyphs.h); trailing blanks are dropped, "~" stands for a cell that is
// no glyph.
inline std::string TextAt(std::span<const uint8_t> frame, int bottom) {
  std::string text;
  int top = bottom - (kGlyphSize - 1);
  for (int cell = 0; cell < kScreenWidth / kGlyphSize; ++cell) {
    std::array<uint8_t, kGlyphSize> bits{};
    for (int line = 0; line < kGlyphSize; ++line) {
      for (int col = 0; col < kGlyphSize; ++col) {
        if (frame[(top + line) * kScreenWidth + cell * kGlyphSize + col] != 0) {
          bits[line] |= static_cast<uint8_t>(0x80 >> col);
        }
      }
    }
    text += test::CharacterOfCell(bits);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct ScriptLog {
  int opens = 0;
  int closes = 0;
  int presents = 0;
  int keysRead = 0;
  bool failOpen = false;
  std::string failure = "no display";
  std::vector<uint8_t> lastFrame;
  std::string title;
  // The status line's text as it was shown at each key read.
  std::vector<std::string> statusAtKey;
};

class ScriptedDisplay final : public ScreenDisplay {
 public:
  ScriptedDisplay(std::vector<int> keys, ScriptLog* log) : keys_(std::move(keys)), log_(log) {}
  // Keys written as characters, each a DOS code of its own.
  static std::vector<int> Keys(std::string_view text) { return {text.begin(), text.end()}; }

  bool Open(std::string& failure) override {
    ++log_->opens;
    if (log_->failOpen) failure = log_->failure;
    return !log_->failOpen;
  }
  void Close() override { ++log_->closes; }
  void SetTitle(const std::string& title) override { log_->title = title; }
  void Present(std::span<const uint8_t> frame, const ScreenColours&) override {
    ++log_->presents;
    log_->lastFrame.assign(frame.begin(), frame.end());
  }
  bool Poll(std::deque<int>&) override { return true; }
  void WaitKey(std::deque<int>& keys) override {
    if (next_ >= keys_.size()) {
      keys.push_back(kKeyWindowClosed);
      return;
    }
    ++log_->keysRead;
    log_->statusAtKey.push_back(
        log_->lastFrame.empty() ? std::string() : TextAt(log_->lastFrame, kScreenHeight - 1));
    keys.push_back(keys_[next_++]);
  }

 private:
  std::vector<int> keys_;
  std::size_t next_ = 0;
  ScriptLog* log_;
};

}  // namespace geos
