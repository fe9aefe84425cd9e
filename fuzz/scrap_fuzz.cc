// Arbitrary bytes as the chain of a photo scrap: decoded, rendered row by row
// as the PCX file and the screen would take them, turned black and white and
// rendered again, and written as a PCX file at level 3.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"
#include "tests/support/cvt_builder.h"
#include "tools/grafout/driver.h"
#include "tools/grafout/pcx.h"
#include "tools/grafout/scrap.h"
#include "fuzz/reader_once.h"

namespace {

constexpr std::size_t kMaxChain = 20000;
constexpr int kScreenRows = 59;  // 469 lines of screen

void RenderAll() {
  using namespace geos::grafout;
  NormaliseFault();
  int rows = OutputRows();
  if (rows > kScrapDataSize / 8 + 1) std::abort();
  for (int r = 0; r < std::max(rows, kScreenRows); ++r) RenderScrapRow(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace geos::grafout;
  geos::fuzz::StartReaderOnce();
  geos::test::Bytes chain(data, data + std::min(size, kMaxChain));
  geos::test::Bytes file =
      geos::test::CvtBuilder().Seq().Class("Photo Scrap V1.0").Chain(0, chain).Build();
  std::string path = geos::fuzz::WriteInputFile(file.data(), file.size(), "scrap.cvt");
  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    StartPcx();
    geos::OpenConverted(path);
    geos::LoadChain(0);
    SetScrapChain(0);
    DecodeScrap();
    if (Scrap().count > kScrapLimit + 127) std::abort();
    // A picture without a message is complete.
    if (ScrapFault().message.empty() && !Scrap().Complete()) std::abort();
    RenderAll();
    MakeBlackWhite();
    RenderAll();
    geos::CloseConverted();
    // The whole quiet run at level 3, with its PCX file.
    GraphicsOptions options;
    options.input = path;
    options.output = path + ".pcx";
    options.screen = false;
    options.level = 3;
    ConvertGraphics(options);
  });
  if (geos::ConvertedOpen()) geos::fuzz::RunQuietly([] { geos::CloseConverted(); });
  return 0;
}
