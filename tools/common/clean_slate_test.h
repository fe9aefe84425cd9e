// The base of the in-process test fixtures: each case starts from the clean
// slate a tool starts from, with standard output captured into `out`, and
// leaves no file open and no fault injected behind it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cvt/reader.h"
#include "disk/image.h"
#include "frame/output.h"
#include "frame/run.h"
#include "host/files.h"
#include "tests/support/capture.h"
#include "tools/common/clean_slate.h"

namespace geos::test {

class CleanSlateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearFileFaults();
    StartCleanSlate();
    CaptureOutput(out);
  }
  void TearDown() override {
    SetOutputSink({});
    ClearFileFaults();
    if (ConvertedOpen()) CloseConverted();
    CloseDiskImage();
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

}  // namespace geos::test
