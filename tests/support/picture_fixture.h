// Shared by the picture unit tests: a clean frame with the output captured
// and runs inside it, the file maker of plain output files, the colour of one
// pixel of a plane image and the card rows of a decoded picture as one image.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "host/files.h"
#include "picture/decoder.h"
#include "picture/plane_image.h"
#include "tests/support/slate_test.h"

namespace geos {

class PictureTest : public test::FrameTest {
 protected:
  // Runs body in the frame; the exit code, with the printed text in out.
  int Run(const std::function<void()>& body) { return InFrame(body); }
};

// Plain output files, whatever their name.
inline std::unique_ptr<OutputFile> PlainFile(const std::string& name) {
  return OutputFile::Create(name);
}

inline int PixelAt(const PlaneImage& image, int x, int y) {
  int colour = 0;
  for (int bit = 0; bit < 4; ++bit)
    if ((image.PlaneRow(y, bit)[x / 8] >> (7 - x % 8)) & 1) colour |= 1 << bit;
  return colour;
}

// The card rows 0 .. rows - 1 of a decoded picture one below the other, each
// at line 8r, as one image.
inline PlaneImage Rendered(PictureDecoder& picture, int rows) {
  PlaneImage all;
  all.Resize(picture.Width(), 8 * rows);
  PlaneImage row;
  for (int r = 0; r < rows; ++r) {
    picture.RenderRow(r, row);
    for (int m = 0; m < row.Lines(); ++m)
      for (int bit = 0; bit < 4; ++bit)
        std::copy_n(row.PlaneRow(m, bit), row.BytesPerPlaneRow(), all.PlaneRow(8 * r + m, bit));
  }
  return all;
}

}  // namespace geos
