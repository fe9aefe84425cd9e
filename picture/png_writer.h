// PNG pictures of plane images: the assembly of a 4-bit indexed PNG in the
// colours of a palette record (PngImage), which every PNG of the suite is
// made with, and the PNG writer, the same pictures as the PCX writer as PNG
// files. PNG wants the height in its first chunk, so the lines are kept,
// packed two pixels to a byte, until the picture is encoded by the host's
// encoder (host/png_encoder.h). Owns the kept lines and the writer's open
// file; the pictures come from the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/png_encoder.h"
#include "picture/picture_writer.h"

namespace geos {

// One line of a plane image as PNG pixels: two to a byte, the left one in
// the high nibble, PngRowBytes(width) bytes into `out`.
void PackPngLine(const PlaneImage& image, int y, uint8_t* out);

// A PNG picture assembled from plane images of one width, line by line.
class PngImage {
 public:
  // Forgets the lines so far; loads the PNG library, the reason when it
  // cannot be had.
  WriteFailure Start(int palette, uint16_t width);
  // The lines of an image of the picture's width.
  WriteFailure Append(const PlaneImage& image);
  int Width() const { return width_; }
  int Lines() const { return lines_; }
  // The PNG file of the lines so far into `out`; "no height for png file"
  // when there is none (a PNG holds at least one line).
  WriteFailure Encode(std::vector<uint8_t>& out);

 private:
  uint16_t width_ = 0;
  std::vector<PngColour> palette_;
  std::vector<uint8_t> pixels_;  // the lines so far, PngRowBytes(width_) each
  int lines_ = 0;
};

class PngWriter final : public PictureWriter {
 public:
  explicit PngWriter(FileMaker makeFile);

  // The name gets ".PNG" when it has no extension. The PNG library is
  // loaded before the file is created.
  WriteFailure Create(const std::string& name, int palette, uint16_t width) override;
  WriteFailure WriteImage(const PlaneImage& image) override;
  WriteFailure Close() override;

  bool IsOpen() const { return file_ != nullptr; }
  int Lines() const { return image_.Lines(); }

 private:
  FileMaker makeFile_;
  std::unique_ptr<OutputFile> file_;
  PngImage image_;
  std::vector<uint8_t> encoded_;
};

}  // namespace geos
