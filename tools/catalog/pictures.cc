#include "tools/catalog/pictures.h"

#include <algorithm>

#include "cvt/reader.h"
#include "host/files.h"
#include "picture/paint.h"
#include "picture/palette.h"
#include "picture/plane_image.h"
#include "picture/png_writer.h"

namespace geos::catalog {
namespace {

constexpr uint8_t kInk = 0;    // black of the C64 palette
constexpr uint8_t kPaper = 1;  // white

}  // namespace

std::vector<uint8_t> IconPng(const InfoBlock& info, std::string& fault) {
  PlaneImage image;
  image.Resize(kIconWidth, kIconHeight);
  for (int line = 0; line < kIconHeight; ++line) {
    for (int bit = 0; bit < 4; ++bit) {
      const PlaneMask mask = PlaneMaskOf(static_cast<uint8_t>(kInk << 4 | kPaper), bit);
      uint8_t* plane = image.PlaneRow(line, bit);
      for (int b = 0; b < info::kIconRowBytes; ++b) {
        const uint8_t ink = info[info::kIcon + line * info::kIconRowBytes + b];
        plane[b] = static_cast<uint8_t>((ink & mask.keep) ^ mask.flip);
      }
    }
  }
  PngImage png;
  std::vector<uint8_t> out;
  if (WriteFailure f = png.Start(kC64Palette, kIconWidth)) {
    fault = *f;
    return {};
  }
  if (WriteFailure f = png.Append(image)) {
    fault = *f;
    return {};
  }
  if (WriteFailure f = png.Encode(out)) {
    fault = *f;
    return {};
  }
  return out;
}

std::vector<uint8_t> PaintingPng(ConvertedFile& file, std::vector<std::string>& messages,
                                 std::string& fault) {
  int last = -1;
  for (int chain = 0; chain < cvt::kChains; ++chain) {
    if (file.ChainSize(chain) >= 0) last = chain;
  }
  if (last < 0) {
    fault = "empty painting";
    return {};
  }
  PngImage png;
  if (WriteFailure f = png.Start(kC64Palette, kPaintWidth)) {
    fault = *f;
    return {};
  }
  PaintDecoder strip;
  PlaneImage rows;
  for (int chain = 0; chain <= last; ++chain) {
    std::vector<uint8_t> bytes = file.CopyChain(chain);
    strip.Load(static_cast<uint8_t>(chain), bytes);
    strip.Decode();
    if (!strip.Fault().message.empty()) {
      messages.push_back(strip.Fault().message);
      strip.TakeAsComplete();
    }
    for (int row = 0; row < strip.Rows(); ++row) {
      strip.RenderRow(row, rows);
      if (WriteFailure f = png.Append(rows)) {
        fault = *f;
        return {};
      }
    }
  }
  std::vector<uint8_t> out;
  if (WriteFailure f = png.Encode(out)) {
    fault = *f;
    return {};
  }
  return out;
}

bool WriteWholeFile(const std::string& name, std::span<const uint8_t> bytes) {
  std::unique_ptr<OutputFile> file = OutputFile::Create(name, OutputFile::Mode::kReplace);
  if (!file) return false;
  file->Write(bytes);
  return file->Commit();
}

bool WriteWholeFile(const std::string& name, std::string_view text) {
  return WriteWholeFile(
      name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace geos::catalog
