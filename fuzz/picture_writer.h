// The picture writer of the GRAFOUT targets. Every eighth input (by its
// size) is written by the PCX writer into a file in memory, every sixteenth
// (size 16n + 1) by the PNG writer; the others go to a writer that checks what
// the pipeline hands it and throws it away, so that the decoders and the
// pipeline get the time. All refuse a width of 0 as the file writers do, so
// the pipeline takes the same way either way.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "host/files.h"
#include "picture/pcx_writer.h"
#include "picture/picture_writer.h"
#include "picture/png_writer.h"

namespace geos::fuzz {

class CheckingWriter final : public PictureWriter {
 public:
  WriteFailure Create(const std::string&, int, uint16_t width) override {
    if (open_) std::abort();
    if (width == 0) return "no width for pcx file";
    open_ = true;
    width_ = width;
    return std::nullopt;
  }
  WriteFailure WriteImage(const PlaneImage& image) override {
    // Whole card rows of the file's width, each line of four plane rows.
    if (!open_ || image.Width() != width_ || image.Lines() < 1 || image.Lines() > 8) std::abort();
    if (image.pixels.size() !=
        static_cast<std::size_t>(image.Lines()) * 4 * image.BytesPerPlaneRow())
      std::abort();
    return std::nullopt;
  }
  WriteFailure Close() override {
    if (!open_) std::abort();
    open_ = false;
    return std::nullopt;
  }

 private:
  bool open_ = false;
  int width_ = 0;
};

inline std::unique_ptr<PictureWriter> FuzzWriter(std::size_t inputSize) {
  auto inMemory = [](const std::string& name) { return OutputFile::InMemory(name); };
  if (inputSize % 8 == 0) return std::make_unique<PcxWriter>(inMemory);
  if (inputSize % 16 == 1) return std::make_unique<PngWriter>(inMemory);
  return std::make_unique<CheckingWriter>();
}

}  // namespace geos::fuzz
