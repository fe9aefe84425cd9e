// Arbitrary bytes as geoPaint strips: the input is cut into up to four
// chains 0 to 3 at each 0xFF 0xFF 0xFF 0xFF (an empty piece after the first
// is a missing chain), each decoded and checked, then the
// whole quiet conversion of the document runs at level 1, 2 or 3 (by the
// input's length: the faulty strip in four card rows, in two, or complete
// in black and white) through a picture writer (fuzz/picture_writer.h). The
// converted file stays in memory.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"
#include "fuzz/picture_writer.h"
#include "picture/paint.h"
#include "tests/support/cvt_builder.h"
#include "tools/grafout/driver.h"
#include "tools/grafout/error_level.h"
#include "tools/grafout/picture_screen.h"

namespace {

using namespace geos;
using namespace geos::grafout;

constexpr std::size_t kMaxChain = 8000;
constexpr int kMaxChains = 4;

std::vector<geos::test::Bytes> Chains(const uint8_t* data, std::size_t size) {
  std::vector<geos::test::Bytes> chains(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (i + 3 < size && data[i] == 0xFF && data[i + 1] == 0xFF && data[i + 2] == 0xFF &&
        data[i + 3] == 0xFF && chains.size() < kMaxChains) {
      chains.emplace_back();
      i += 3;
      continue;
    }
    if (chains.back().size() < kMaxChain) chains.back().push_back(data[i]);
  }
  return chains;
}

void CheckStrip(uint8_t number, const geos::test::Bytes& chain) {
  PaintDecoder strip;
  strip.Load(number, chain);
  strip.Decode();
  if (strip.Strip().count > kPaintLimit + 8 * (kPaintLastPattern - kPaintLastLiteral)) std::abort();
  // A strip without a message is complete.
  if (strip.Fault().message.empty() && !strip.Complete()) std::abort();
  if (strip.Fault().faultOffset >= int(chain.size())) std::abort();
  if (strip.Rows() != (strip.Complete() ? kStripRows : kFaultyStripRows)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<geos::test::Bytes> chains = Chains(data, size);
  for (std::size_t k = 0; k < chains.size(); ++k) CheckStrip(uint8_t(k), chains[k]);

  geos::test::CvtBuilder builder;
  builder.Class("Paint Image V1.1");
  // Empty pieces stand for missing chains.
  for (std::size_t k = 0; k < chains.size(); ++k)
    if (!chains[k].empty() || k == 0) builder.Chain(int(k), chains[k]);
  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    geos::ConvertedFile file("paint.cvt", builder.Build());
    QuietScreen screen;
    std::unique_ptr<PictureWriter> writer = geos::fuzz::FuzzWriter(size);
    const int level = kLevelStop + static_cast<int>(size % 3);
    ConvertPictures(PictureKind::kPainting,
                    {file, screen, *writer, level, false, file.ReadGeosFileName()}, "paint.pcx");
    file.Close();
  });
  return 0;
}
