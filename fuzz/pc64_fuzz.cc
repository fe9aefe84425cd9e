// Arbitrary bytes as a PC64 file: the header is read, the data lies within
// the bytes, and the front door hands the reader of converted files what
// the file holds, every chain loaded.
#include <cstdint>
#include <cstdlib>

#include "archive/pc64.h"
#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"
#include "input/kinds.h"
#include "input/open_converted.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::optional<geos::Pc64File> file = geos::ReadPc64(bytes);
  if (file &&
      (file->data.data() != data + geos::pc64::kHeaderSize || file->data.size() + 26 != size))
    std::abort();
  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    geos::Input input =
        geos::TellInputBytes("INPUT.P00", {data, data + size}, geos::kConvertedFileKinds);
    if (!input.fault.empty()) return;
    geos::ConvertedFile converted("INPUT.P00", geos::ConvertedBytesOf(input));
    converted.ReadGeosFileName();
    for (int k = 0; k < 127; ++k) converted.LoadChain(k);
    converted.Close();
  });
  return 0;
}
