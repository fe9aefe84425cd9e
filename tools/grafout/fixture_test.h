// Shared by GRAFOUT's unit tests: a clean frame with the output captured, a
// converted file opened from memory, runs inside the frame and a screen that
// records what the pipeline and the dialogue do with it; the pixel helpers
// are tests/support's (picture_fixture.h).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string_view>

#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "picture/decoder.h"
#include "picture/plane_image.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/cvt_builder.h"
#include "tools/common/clean_slate_test.h"
#include "tools/grafout/picture_screen.h"

namespace geos::grafout {

class GrafoutFixture : public test::CleanSlateTest {
 protected:
  // Opens a converted file of the class holding the chains, from memory.
  void Open(const std::map<int, test::Bytes>& chains, const std::string& cls = "Photo Scrap V1.0") {
    test::CvtBuilder b;
    b.Class(cls).Name("PICTURE");
    for (const auto& [k, data] : chains) b.Chain(k, data);
    file.reset();
    file.emplace("in.cvt", b.Build());
  }
  std::optional<ConvertedFile> file;

  // Runs body in the frame; the exit code, with the printed text in out.
  int Run(const std::function<void()>& body) { return InFrame(body); }
};

// A screen for tests of the pipeline and the dialogue: keys from a script
// (then the closed window), every status line, every showing and the other
// calls recorded in order.
class RecordingScreen final : public PictureScreen {
 public:
  explicit RecordingScreen(std::string_view keys = {}) : keys_(keys) {}

  void Begin(const std::string& name, PictureLayout) override { events.push_back("begin " + name); }
  void End(bool prompt) override { events.push_back(prompt ? "end with prompt" : "end"); }
  void Progress() override { events.push_back("progress"); }
  void StartPicture(const std::string& status) override { events.push_back("picture " + status); }
  void ShowStatus(const std::string& text) override {
    statuses.push_back(text);
    events.push_back("status " + text);
  }
  void ShowPicture(PictureDecoder& picture) override {
    events.push_back("show " + std::to_string(picture.Count()));
  }
  void ShowStripRows(PictureDecoder& strip, int rows) override {
    events.push_back("show " + std::to_string(strip.Count()) + " in " + std::to_string(rows) +
                     " rows");
  }
  char ReadCommandKey() override {
    if (next_ >= keys_.size()) Fatal("window closed");
    return keys_[next_++];
  }
  void WaitAnyKey(bool last) override { events.push_back(last ? "last key" : "any key"); }
  [[noreturn]] void Fail(const std::string& message) override {
    events.push_back("fail " + message);
    Fatal(message);
  }

  std::vector<std::string> statuses;
  std::vector<std::string> events;

 private:
  std::string keys_;
  std::size_t next_ = 0;
};

}  // namespace geos::grafout
