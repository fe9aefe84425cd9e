// A converted file and a disk image from arbitrary bytes: STASH puts the
// converted file on (as a GEOS file, again under /O or refused as a name
// already there, and as a plain file of the same bytes), and when it would
// commit the image, the image must pass the check with no new finding, and
// every file that was on the disk before must still hold the same blocks
// with the same bytes. The input: two bytes (low first) giving the length
// of the converted file, its bytes, one byte of options (bit 0 /O, bit 1 a
// new image of the kind in bits 2-3 instead of the image that follows),
// then the image as fuzz/disk_input.h describes it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disk/formatting.h"
#include "disk/survey.h"
#include "disk/writable_image.h"
#include "fuzz/disk_input.h"
#include "frame/output.h"
#include "frame/run.h"
#include "fuzz/fuzz.h"
#include "tools/common/clean_slate.h"
#include "tools/stash/stasher.h"

namespace {

constexpr uint8_t kOverwriteBit = 1;
constexpr uint8_t kNewImageBit = 2;
constexpr geos::DiskKind kNewKinds[] = {geos::DiskKind::k1541, geos::DiskKind::k1571,
                                        geos::DiskKind::k1581, geos::DiskKind::k1541};

// A fault of STASH itself, not of the input: the fuzzer keeps the input.
// What the run printed, shown with a fault.
std::string report;

[[noreturn]] void Broken(const std::string& why) {
  std::fprintf(stderr, "stash fuzz: %s\n%s", why.c_str(), report.c_str());
  std::abort();
}

// Every entry of `before` that STASH did not replace must still be in its
// slot, unchanged, and own the same blocks, unchanged.
void ExpectOldFilesWhole(const geos::WritableImage& old, const geos::DiskSurvey& before,
                         const geos::WritableImage& now, const geos::DiskSurvey& after,
                         const std::vector<geos::Stasher::Slot>& replaced) {
  for (std::size_t i = 0; i < before.entries.size(); ++i) {
    const geos::SurveyEntry& e = before.entries[i];
    if (std::find(replaced.begin(), replaced.end(),
                  geos::Stasher::Slot{e.slotBlock, e.slotOffset}) != replaced.end()) {
      continue;
    }
    auto slot =
        now.Block(e.slotBlock).subspan(static_cast<std::size_t>(e.slotOffset), e.entry.size());
    if (!std::equal(slot.begin(), slot.end(), e.entry.begin()))
      Broken("an entry STASH did not replace changed");
    int32_t owner = geos::kFirstEntryOwner + static_cast<int32_t>(i);
    for (int32_t b = 0; b < old.Blocks(); ++b) {
      if (before.owner[static_cast<std::size_t>(b)] != owner) continue;
      if (after.owner[static_cast<std::size_t>(b)] == geos::kNoOwner)
        Broken("a block of an old file lost its owner");
      auto was = old.Block(b);
      auto is = now.Block(b);
      if (!std::equal(was.begin(), was.end(), is.begin())) Broken("a block of an old file changed");
    }
  }
}

// A copy assigned onto the image kept, whose memory it takes over.
void CopyInto(std::optional<geos::WritableImage>& kept, const geos::WritableImage& image) {
  if (kept) {
    *kept = image;
  } else {
    kept = image;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::span<const uint8_t> input(data, size);
  std::size_t cvtSize = size >= 2 ? (input[0] | (input[1] << 8)) : 0;
  cvtSize = std::min(cvtSize, size - std::min<std::size_t>(size, 2));
  std::vector<uint8_t> cvt(
      input.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(size, 2)),
      input.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(size, 2) + cvtSize));
  std::span<const uint8_t> rest = input.subspan(std::min(size, 2 + cvtSize));
  uint8_t options = rest.empty() ? 0 : rest[0];
  rest = rest.subspan(rest.empty() ? 0 : 1);

  // The image, and the image as it was, kept from input to input so that
  // the next ones reuse their memory (a 1581 image is 800 KB): the image's
  // bytes come back as the next image's, the old one is copied onto; a new
  // image of each kind is made once and copied.
  static std::vector<uint8_t> imageBytes;
  static std::optional<geos::WritableImage> image;
  static std::optional<geos::WritableImage> old;
  static std::optional<geos::WritableImage> newImages[std::size(kNewKinds)];
  if (image) {
    imageBytes = std::move(*image).ReleaseBytes();
    image.reset();
  }
  std::optional<geos::Stasher> stasher;
  bool finishing = false;
  bool commit = false;
  bool isNew = (options & kNewImageBit) != 0;
  report.clear();
  geos::SetOutputSink([](std::string_view text) {
    report += text;
    return true;
  });
  geos::StartFrame();
  int code = geos::RunTool([&] {
    geos::StartCleanSlate();
    if (isNew) {
      std::optional<geos::WritableImage>& made = newImages[(options >> 2) & 3];
      if (!made) {
        made =
            geos::NewDiskImage({.kind = kNewKinds[(options >> 2) & 3], .name = "FUZZ", .id = "FZ"});
      }
      imageBytes.assign(made->Bytes().begin(), made->Bytes().end());
      image.emplace(made->Format(), std::move(imageBytes), made->HasErrorBytes());
    } else {
      geos::fuzz::DiskImageFromInput(rest, imageBytes);
      std::string fault;
      image = geos::TakeImage("FUZZ.D64", std::move(imageBytes), fault);
      // STASH refuses these before it looks further.
      if (!image || image->Format().kind == geos::DiskKind::k1541Forty) return;
    }
    CopyInto(old, *image);
    stasher.emplace(*image, (options & kOverwriteBit) != 0);
    stasher->StashBytes("FUZZ.CVT", cvt);
    stasher->StashBytes("FUZZ.CVT", cvt);
    stasher->StashBytes(
        "FUZZ.PRG", std::vector<uint8_t>(
                        rest.begin(), rest.begin() + std::min<std::ptrdiff_t>(rest.size(), 3000)));
    finishing = true;
    commit = stasher->Finish(isNew);
  });
  geos::SetOutputSink({});
  // The result failing the check is a fault of the writer; so is a new image
  // that could not be written.
  if (finishing && code != 0) Broken("the result failed the check");
  if (!commit) return 0;
  // The surveys STASH made of the image before and of its result.
  const geos::DiskSurvey& before = stasher->SurveyBefore();
  const geos::DiskSurvey& after = stasher->SurveyAfter();
  for (const geos::Finding& f : after.findings) {
    bool known =
        std::find(before.findings.begin(), before.findings.end(), f) != before.findings.end();
    if (geos::IsChainDamage(f.kind) || f.kind == geos::FindingKind::kFreeInBam ||
        f.kind == geos::FindingKind::kCountDiffers || !known) {
      Broken("a committed image has the finding " + f.text);
    }
  }
  ExpectOldFilesWhole(*old, before, *image, after, stasher->ReplacedSlots());
  return 0;
}
