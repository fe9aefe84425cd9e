// Arbitrary chains shown on the graphics screen with the correction
// dialogue driven by arbitrary keys: a photo scrap or a one-chain geoPaint
// document converted at level 4 through the screen, whose display here only
// hands out the keys. Whatever the keys and bytes, the run must end with the
// screen closed and nothing drawn or read outside the frame and the images.
// The converted file stays in memory, and so does the PCX file where one is
// written (fuzz/picture_writer.h).
//
// Input: byte 0 chooses the kind (even: photo scrap, odd: geoPaint), byte 1
// the number of keys, then the keys (each picks one of the dialogue's keys),
// then the chain.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"
#include "fuzz/picture_writer.h"
#include "host/screen_model.h"
#include "tests/support/cvt_builder.h"
#include "tools/grafout/driver.h"
#include "tools/grafout/error_level.h"
#include "tools/grafout/graphics_screen.h"

namespace {

using namespace geos;
using namespace geos::grafout;

constexpr std::size_t kMaxChain = 12000;
constexpr std::size_t kMaxKeys = 48;
// The keys the dialogues know, a few they ignore, and an extended key.
constexpr char kKeys[] = "CDELG0123?+-*/Ux\r";

// A display that shows nothing and hands out the keys, then the closed window.
class KeyDisplay final : public geos::ScreenDisplay {
 public:
  KeyDisplay(std::vector<int> keys, int* opens) : keys_(std::move(keys)), opens_(opens) {}
  bool Open(std::string&) override {
    ++*opens_;
    return true;
  }
  void Close() override { --*opens_; }
  void Present(std::span<const uint8_t>, const geos::ScreenColours&) override {}
  void SetTitle(const std::string&) override {}
  bool Poll(std::deque<int>&) override { return true; }
  void WaitKey(std::deque<int>& keys) override {
    keys.push_back(next_ < keys_.size() ? keys_[next_++] : geos::kKeyWindowClosed);
  }

 private:
  std::vector<int> keys_;
  std::size_t next_ = 0;
  int* opens_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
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
  int opens = 0;
  geos::SetScreenDisplay(std::make_unique<KeyDisplay>(keys, &opens));
  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    geos::ConvertedFile converted("screen.cvt", file);
    GraphicsScreen screen;
    std::unique_ptr<PictureWriter> writer = geos::fuzz::FuzzWriter(size);
    ConvertPictures(paint ? PictureKind::kPainting : PictureKind::kPhotoScrap,
                    {converted, screen, *writer, kLevelCorrect, true, converted.ReadGeosFileName()},
                    "screen.pcx");
    converted.Close();
  });
  if (geos::ScreenIsOpen() || opens != 0) std::abort();
  geos::SetScreenDisplay(nullptr);
  return 0;
}
