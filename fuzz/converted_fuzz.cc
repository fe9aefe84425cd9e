// Arbitrary bytes opened as a converted file: every chain is loaded and read
// byte by byte and in pieces, and every record is taken.
#include <cstdint>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    geos::ConvertedFile file("INPUT.CVT", {data, data + size});
    file.ReadClassName();
    file.ReadGeosFileName();
    file.GetInfoBlock();
    file.ReadVlirIndex();
    uint8_t piece[300];
    for (int k = 0; k < 128; ++k) {
      file.LoadChain(k);
      while (file.ReadChainByte()) {
      }
      file.SetChainCursor(0);
      file.SetChainLimit(file.ChainSize(k) / 2);
      while (file.ReadChainBytes(piece) != 0) {
      }
      file.SetChainCursor(0);
      while (!file.TakeChainBytes(7).empty()) {
      }
    }
    file.Close();
  });
  return 0;
}
