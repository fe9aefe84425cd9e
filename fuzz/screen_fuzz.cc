// Arbitrary chains shown on the graphics screen with the correction
// dialogues driven by arbitrary keys: a photo scrap or a one-chain geoPaint
// document converted at level 4 through the screen, which is a scripted
// display here. Whatever the keys and bytes, the run must end with the
// screen closed and nothing drawn or read outside the frame and the images.
//
// Input: byte 0 chooses the kind (even: photo scrap, odd: geoPaint), byte 1
// the number of keys, then the keys (each picks one of the dialogue's keys),
// then the chain.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"
#include "host/screen.h"
#include "host/screen_script.h"
#include "tests/support/cvt_builder.h"
#include "tools/grafout/driver.h"
#include "tools/grafout/pcx.h"
#include "tools/grafout/screen.h"
#include "fuzz/reader_once.h"

namespace {

constexpr std::size_t kMaxChain = 12000;
constexpr std::size_t kMaxKeys = 48;
// The keys the dialogues know, a few they ignore, and an extended key.
constexpr char kKeys[] = "CDELG0123?+-*/Ux\r";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace geos::grafout;
  geos::fuzz::StartReaderOnce();
  if (size < 2) return 0;
  const bool paint = data[0] & 1;
  std::size_t keyCount = std::min<std::size_t>(data[1], kMaxKeys);
  keyCount = std::min(keyCount, size - 2);
  std::vector<int> keys;
  for (std::size_t i = 0; i < keyCount; ++i) {
    uint8_t pick = data[2 + i] % (sizeof kKeys);  // the last pick is an extended key
    if (pick == sizeof kKeys - 1) {
      keys.insert(keys.end(), {0, 72});
    } else {
      keys.push_back(kKeys[pick]);
    }
  }
  const uint8_t* chainStart = data + 2 + keyCount;
  geos::test::Bytes chain(chainStart, chainStart + std::min(size - 2 - keyCount, kMaxChain));
  geos::test::Bytes file = geos::test::CvtBuilder()
                               .Class(paint ? "Paint Image V1.1" : "Photo Scrap V1.0")
                               .Chain(0, chain)
                               .Build();
  std::string path = geos::fuzz::WriteInputFile(file.data(), file.size(), "screen.cvt");
  static geos::ScriptLog log;
  log = geos::ScriptLog{};
  geos::SetScreenDisplay(std::make_unique<geos::ScriptedDisplay>(keys, &log));
  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    StartPcx();
    StartScreen();
    GraphicsOptions options;
    options.input = path;
    options.output = path + ".pcx";
    ConvertGraphics(options);
  });
  if (geos::ScreenIsOpen() || GraphicsOpen()) std::abort();
  if (log.opens != log.closes) std::abort();
  if (geos::ConvertedOpen()) geos::fuzz::RunQuietly([] { geos::CloseConverted(); });
  return 0;
}
