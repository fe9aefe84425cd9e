// Arbitrary bytes opened as a converted file: every chain is loaded and read
// byte by byte and in pieces, and every record is taken.
#include <cstdint>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"
#include "fuzz/reader_once.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::fuzz::StartReaderOnce();
  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    geos::OpenConvertedBytes("INPUT.CVT", {data, data + size});
    geos::ReadClassName();
    geos::ReadGeosFileName();
    geos::GetInfoBlock();
    geos::ReadVlirIndex();
    uint8_t piece[300];
    for (int k = 0; k < 128; ++k) {
      geos::LoadChain(k);
      while (geos::ReadChainByte()) {
      }
      geos::SetChainCursor(0);
      geos::SetChainLimit(geos::ChainSize(k) / 2);
      while (geos::ReadChainBytes(piece) != 0) {
      }
    }
  });
  if (geos::ConvertedOpen()) geos::fuzz::RunQuietly([] { geos::CloseConverted(); });
  return 0;
}
