// A display without a window for tests: it counts what was shown, keeps the
// last frame it was given and hands out a scripted list of keys, then the
// closed window once the script is used up (so a test never hangs).
#pragma once

#include <string_view>
#include <vector>

#include "host/screen.h"

namespace geos {

struct ScriptLog {
  int opens = 0;
  int closes = 0;
  int presents = 0;
  int keysRead = 0;
  bool failOpen = false;
  std::string failure = "no display";
  std::vector<uint8_t> lastFrame;
  // The status line (lines 471 to 479) as it was at each key read.
  std::vector<std::vector<uint8_t>> statusAtKey;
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
    log_->statusAtKey.emplace_back(log_->lastFrame.begin() + 471 * kScreenWidth, log_->lastFrame.end());
    keys.push_back(keys_[next_++]);
  }

 private:
  std::vector<int> keys_;
  std::size_t next_ = 0;
  ScriptLog* log_;
};

}  // namespace geos
