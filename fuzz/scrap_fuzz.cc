// Arbitrary bytes as the chain of a photo scrap, converted by the quiet run
// at level 1, 2 or 3 (by the input's length: not written, written as
// decoded, or in black and white, which writes the whole stored size and so
// comes for one input in six) through a picture writer
// (fuzz/picture_writer.h), and checked. Rendering for the screen, which
// shows more rows than a file takes, is the screen target's. The converted
// file stays in memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"
#include "fuzz/picture_writer.h"
#include "picture/codes.h"
#include "picture/scrap.h"
#include "tests/support/cvt_builder.h"
#include "tools/grafout/error_level.h"
#include "tools/grafout/picture_screen.h"
#include "tools/grafout/pipeline.h"

namespace {

using namespace geos;
using namespace geos::grafout;

constexpr std::size_t kMaxChain = 20000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::test::Bytes chain(data, data + std::min(size, kMaxChain));
  ScrapDecoder picture;
  const int level = size % 6 < 2 ? kLevelStop : size % 6 < 5 ? kLevelContinue : kLevelBlackWhite;
  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    geos::ConvertedFile file(
        "scrap.cvt",
        geos::test::CvtBuilder().Seq().Class("Photo Scrap V1.0").Chain(0, chain).Build());
    QuietScreen screen;
    std::unique_ptr<PictureWriter> writer = geos::fuzz::FuzzWriter(size);
    ConvertPicture({file, screen, *writer, level, false, file.ReadGeosFileName()}, picture, 0,
                   "scrap.pcx");
    file.Close();
  });

  if (picture.Picture().count > kScrapDataSize) std::abort();
  // A picture without a message is complete.
  if (picture.Fault().message.empty() && !picture.Complete()) std::abort();
  if (picture.Fault().faultOffset >= int(chain.size())) std::abort();
  if (picture.Rows() > kScrapDataSize / 8 + 1) std::abort();
  return 0;
}
