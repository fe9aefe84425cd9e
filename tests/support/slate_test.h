// The bases of the in-process test fixtures, one per layer: each case starts
// the process-wide units of its layer afresh (the run frame and language),
// with standard output captured into `out`, and leaves no file open and no
// fault injected behind it. The tools' fixture (tools/common/clean_slate_test.h) adds the
// clean slate a tool starts from.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "tests/support/capture.h"

namespace geos::test {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearFileFaults();
    StartFrame();
    StartLanguage();
    CaptureOutput(out);
  }
  void TearDown() override {
    SetOutputSink({});
    ClearFileFaults();
  }
  // Runs body inside the frame, as a tool's main does; returns the exit code
  // and leaves what was printed in out.
  int InFrame(const std::function<void()>& body) {
    out.clear();
    int code = geos::RunTool(body);
    FlushOutput();
    return code;
  }
  std::string out;
};

// A converted file is a value of its test: nothing of the reader to start.
class ConvertedFileTest : public FrameTest {};

// A disk image and its directory walk are values a test holds: the disk
// layer has no process-wide state to start afresh.
using DiskImageTest = FrameTest;

}  // namespace geos::test
