// Arbitrary bytes as the chain of a photo scrap: decoded, rendered row by row
// as the PCX file and the screen would take them, then converted by the whole
// quiet run at level 3 (black and white) through a picture writer
// (fuzz/picture_writer.h). The converted file stays in memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"
#include "fuzz/picture_writer.h"
#include "fuzz/reader_once.h"
#include "tests/support/cvt_builder.h"
#include "tools/grafout/codes.h"
#include "tools/grafout/display.h"
#include "tools/grafout/driver.h"
#include "tools/grafout/scrap.h"
#include "tools/grafout/screen.h"

namespace {

using namespace geos::grafout;

constexpr std::size_t kMaxChain = 20000;

void RenderAll(ScrapDecoder& picture, PlaneImage& row) {
  int rows = picture.Rows();
  if (rows > kScrapDataSize / 8 + 1) std::abort();
  int shown = picture.ShownRows(kScrapScreenLines);
  if (shown > kScrapScreenLines / 8 + 1) std::abort();
  for (int r = 0; r < std::max(rows, shown); ++r) {
    picture.RenderRow(r, row);
    if (row.Width() != picture.Width() && picture.Width() != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::fuzz::StartReaderOnce();
  geos::test::Bytes chain(data, data + std::min(size, kMaxChain));
  ScrapDecoder picture;
  PlaneImage row;
  picture.Load(0, chain);
  picture.Decode();
  if (picture.Picture().count > kScrapLimit + kScrapLastRepeat) std::abort();
  // A picture without a message is complete.
  if (picture.Fault().message.empty() && !picture.Complete()) std::abort();
  if (picture.Fault().faultOffset >= int(chain.size())) std::abort();
  RenderAll(picture, row);

  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    geos::OpenConvertedBytes(
        "scrap.cvt", geos::test::CvtBuilder().Seq().Class("Photo Scrap V1.0").Chain(0, chain).Build());
    QuietScreen screen;
    std::unique_ptr<PictureWriter> writer = geos::fuzz::FuzzWriter(size);
    ConvertPictures(PictureKind::kPhotoScrap,
                    {screen, *writer, kLevelBlackWhite, false, geos::ReadGeosFileName()}, "scrap.pcx");
    geos::CloseConverted();
  });
  if (geos::ConvertedOpen()) geos::fuzz::RunQuietly([] { geos::CloseConverted(); });
  return 0;
}
