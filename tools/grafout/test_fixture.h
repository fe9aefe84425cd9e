// Shared by GRAFOUT's unit tests: a converted file with the chains under
// test, opened in the reader, and the colour of one pixel of a plane image.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/runner.h"
#include "tools/grafout/picture.h"
#include "tests/support/capture.h"

namespace geos::grafout {

class GrafoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFrame();
    StartLanguage();
    StartReader();
    test::CaptureOutput(out);
  }
  void TearDown() override {
    SetOutputSink({});
    if (ConvertedOpen()) CloseConverted();
  }
  // Opens a converted file of the class holding the chains and loads `load`.
  void Open(const std::map<int, test::Bytes>& chains, int load = 0,
            const std::string& cls = "Photo Scrap V1.0") {
    test::CvtBuilder b;
    b.Class(cls).Name("PICTURE");
    for (const auto& [k, data] : chains) b.Chain(k, data);
    if (ConvertedOpen()) CloseConverted();
    b.Write(dir / "in.cvt");
    OpenConverted(dir / "in.cvt");
    LoadChain(load);
  }
  void Load(const test::Bytes& chain) { Open({{0, chain}}); }

  // Runs body in the frame; the exit code, with the printed text in out.
  int Run(const std::function<void()>& body) {
    out.clear();
    int code = RunTool(body);
    FlushOutput();
    return code;
  }

  test::TempDir dir;
  std::string out;
};

inline int PixelAt(const PlaneImage& image, int x, int y) {
  int colour = 0;
  for (int bit = 0; bit < 4; ++bit)
    if ((image.PlaneRow(y, bit)[x / 8] >> (7 - x % 8)) & 1) colour |= 1 << bit;
  return colour;
}

}  // namespace geos::grafout
