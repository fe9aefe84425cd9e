// Writes the sample files the demo and the whole-run benchmarks work on,
// built with the same fixture builders as the tests:
//   make_sample inspect DIR   a small geoPaint-like converted file (SAMPLE.CVT)
//   make_sample large DIR     LARGE.CVT: 127 chains of 255 blocks, and
//                             LOADABLE.CVT: 127 chains of the largest size
//                             the reader loads (246 blocks)
#include <cstdio>
#include <string>

#include "cvt/layout.h"
#include "tests/support/cvt_builder.h"

namespace {

using geos::test::CvtBuilder;
using geos::test::Pattern;

void Inspect(const std::string& dir) {
  CvtBuilder b;
  b.Name("SAMPLE").CbmType(0x83).GeosType(7).Class("Paint Image V1.1").Generator("geostools demo");
  b.InfoText("A sample made by make_sample\rwith two lines of info text.");
  // A small icon: a frame with a diagonal.
  for (int row = 0; row < 21; ++row) {
    uint32_t bits = row == 0 || row == 20 ? 0xFFFFFF : 0x800001 | (0x800000u >> row);
    b.Info(3 + 3 * row, {static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8),
                         static_cast<uint8_t>(bits)});
  }
  b.Chain(0, Pattern(1280, 1)).Chain(1, Pattern(640, 2)).Chain(44, Pattern(100, 3));
  b.Write(dir + "/SAMPLE.CVT");
}

void Large(const std::string& dir) {
  CvtBuilder large, loadable;
  large.Name("LARGE");
  loadable.Name("LOADABLE");
  for (int k = 0; k < geos::cvt::kChains; ++k) {
    large.Chain(k, Pattern(255 * geos::kCvtBlock, static_cast<uint8_t>(k)));
    loadable.Chain(k, Pattern(246 * geos::kCvtBlock, static_cast<uint8_t>(k)));
  }
  large.Write(dir + "/LARGE.CVT");
  loadable.Write(dir + "/LOADABLE.CVT");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_sample inspect|large DIR\n");
    return 1;
  }
  std::string what = argv[1];
  if (what == "inspect") {
    Inspect(argv[2]);
  } else if (what == "large") {
    Large(argv[2]);
  } else {
    std::fprintf(stderr, "make_sample: unknown sample %s\n", argv[1]);
    return 1;
  }
  return 0;
}
