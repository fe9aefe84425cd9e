// Arbitrary bytes as geoPaint strips: the input is cut into up to four
// chains at each 0xFF 0xFF 0xFF 0xFF, each decoded and rendered (also as a
// complete strip, as level 3 does), then the whole quiet conversion runs at
// levels 2 and 3 with its PCX file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"
#include "tests/support/cvt_builder.h"
#include "tools/grafout/convert_paint.h"
#include "tools/grafout/paint.h"
#include "tools/grafout/pcx.h"
#include "fuzz/reader_once.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace geos::grafout;
  geos::fuzz::StartReaderOnce();
  std::vector<geos::test::Bytes> chains = Chains(data, size);
  geos::test::CvtBuilder builder;
  builder.Class("Paint Image V1.1");
  // Empty pieces stand for missing chains.
  for (std::size_t k = 0; k < chains.size(); ++k)
    if (!chains[k].empty() || k == 0) builder.Chain(int(k) * 2, chains[k]);
  geos::test::Bytes file = builder.Build();
  std::string path = geos::fuzz::WriteInputFile(file.data(), file.size(), "paint.cvt");
  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    StartPcx();
    geos::OpenConverted(path);
    for (int k = 0; k <= LastPaintChain(); ++k) {
      geos::LoadChain(k);
      SetStripChain(uint8_t(k));
      DecodePaintChain();
      if (Strip().count > kPaintLimit + 504) std::abort();
      RenderPaintStrip();
      Strip().count = kPaintStripSize;
      RenderPaintStrip();
    }
    for (int level : {2, 3}) ConvertPainting(path + ".pcx", false, false, level);
    geos::CloseConverted();
  });
  if (geos::ConvertedOpen()) geos::fuzz::RunQuietly([] { geos::CloseConverted(); });
  return 0;
}
