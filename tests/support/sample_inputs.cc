#include "tests/support/sample_inputs.h"

#include <cstdint>
#include <algorithm>
#include <string>

#include "tests/support/cvt_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

// Info blocks begin with the icon's format (3 bytes wide, 21 high, 63 bytes),
// which other tools check before they take a file for a GEOS file.
const Bytes kIconFormat{3, 21, 0xBF};

}  // namespace

DiskBuilder FullDisk1571() {
  DiskBuilder disk(true);
  disk.Name("FULL DISK");
  disk.Geos();
  for (int i = 0; i < 40; ++i) {
    std::string n = std::to_string(i);
    CvtBuilder vlir;
    vlir.Name("Paint " + n).GeosType(7).Class("Paint Image V1.1").Info(0, kIconFormat);
    for (int k = 0; k < 4; ++k) vlir.Chain(k, Pattern(500 + 37 * k, static_cast<uint8_t>(i + k)));
    disk.AddConverted(vlir.Build());
    CvtBuilder seq;
    seq.Name("Text " + n).GeosType(7).Info(0, kIconFormat).Seq().Chain(0, Pattern(8 * 254 - 20, static_cast<uint8_t>(i)));
    disk.AddConverted(seq.Build());
    disk.AddPlain("PRG " + n, 0x82, Pattern(10 * 254 - 3, static_cast<uint8_t>(i)));
  }
  return disk;
}

void WritePaintHeaders(const std::string& dir, int count) {
  const Bytes file = CvtBuilder().GeosType(7).Class("Paint Image V1.1").Build();
  for (int i = 0; i < count; ++i) {
    std::string number = std::to_string(i);
    WriteBytes(dir + "/PIC" + std::string(4 - std::min<std::size_t>(4, number.size()), '0') + number + ".CVT", file);
  }
}

CvtBuilder SamplePainting(int strips) {
  CvtBuilder b;
  b.Class("Paint Image V1.1").Name("BENCH");
  for (int k = 0; k < strips; ++k) {
    b.Chain(k, PaintBuilder().Encode(PaintStripBytes(static_cast<uint8_t>(k + 1))).Build());
  }
  return b;
}

int SampleGlyphWidth(int size) { return size * 2 / 3; }

void AddSampleSize(FontBuilder& font, int size) {
  int width = SampleGlyphWidth(size);
  font.Size(size, size * 3 / 4, width);
  for (int c = 32; c <= 126; ++c) {
    std::vector<std::string> rows(static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < width; ++x) rows[y] += ((x * 7 + y * 3 + c) % 5 < 2) ? '#' : '.';
    }
    font.Glyph(size, c, rows);
  }
}

FontBuilder SampleFont(const std::vector<int>& sizes) {
  FontBuilder font = FontBuilder().Name("Large").Id(1000);
  for (int size : sizes) AddSampleSize(font, size);
  return font;
}

}  // namespace geos::test
