// The PNG writer: the same pictures as the PCX writer, as 4-bit indexed PNG
// files in the colours of a palette record. PNG wants the height in its
// first chunk, so the lines are kept, packed two pixels to a byte, until the
// file is closed; then the host's encoder (host/png_encoder.h) makes the file
// and it is written through the host file opened at the start. Owns the open
// file and the kept lines; the pictures come from the pipeline.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/png_encoder.h"
#include "tools/grafout/writer.h"

namespace geos::grafout {

// One line of a plane image as PNG pixels: two to a byte, the left one in
// the high nibble, PngRowBytes(width) bytes into `out`.
void PackPngLine(const PlaneImage& image, int y, uint8_t* out);

class PngWriter final : public PictureWriter {
 public:
  // As for the PCX writer: host files by default, files in memory for tests
  // and fuzz targets; null when the file cannot be created.
  using FileMaker = std::function<std::unique_ptr<HostFile>(const std::string& name)>;
  explicit PngWriter(FileMaker makeFile = HostFile::Create);

  // The name gets ".PNG" when it has no extension. The PNG library is
  // loaded before the file is created.
  WriteFailure Create(const std::string& name, int palette, uint16_t width) override;
  WriteFailure WriteImage(const PlaneImage& image) override;
  WriteFailure Close() override;

  bool IsOpen() const { return file_ != nullptr; }
  int Lines() const { return lines_; }

 private:
  FileMaker makeFile_;
  std::unique_ptr<HostFile> file_;
  uint16_t width_ = 0;
  std::vector<PngColour> palette_;
  std::vector<uint8_t> pixels_;  // the lines so far, PngRowBytes(width_) each
  int lines_ = 0;
  std::vector<uint8_t> encoded_;
};

}  // namespace geos::grafout
