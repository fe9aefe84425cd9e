// Arbitrary bytes told apart by the front door, by every kind YANK knows
// (gzip, converted file, disk image, G64, CMD image, PC64, Lynx, archive):
// whatever the kind, the input stays within the bound, a fault comes with
// no bytes, an image (a G64 decoded, a CMD image's first partition) is
// opened and every block of it read, and an archive's members are read to
// the end.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz.h"
#include "input/archive_kind.h"
#include "input/open_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::Input input = geos::TellInputBytes("INPUT", {data, data + size}, geos::kCollectionKinds);
  if (input.bytes.size() > geos::kMaxInputBytes) std::abort();
  if (!input.fault.empty() && !input.bytes.empty()) std::abort();
  if (input.members && !input.Is(geos::kArchiveInput)) std::abort();
  if (input.Is(geos::kDiskImageInput) || input.Is(geos::kGcrImageInput) ||
      input.Is(geos::kCmdImageInput)) {
    const bool gcr = input.Is(geos::kGcrImageInput);
    // A header block that cannot be read ends the run as the tools end it.
    geos::fuzz::RunQuietly([&] {
      std::string fault;
      std::optional<geos::DiskImage> image = geos::OpenDiskImageOf(input, fault);
      if (image) {
        if (gcr != !image->GcrKind().empty()) std::abort();
        std::array<uint8_t, geos::kBlockSize> block{};
        int bad = 0;
        for (const geos::TrackZone& zone : image->Format().zones) {
          for (int t = zone.firstTrack; t <= zone.lastTrack; ++t) {
            for (int s = 0; s < zone.sectorsPerTrack; ++s) {
              std::optional<geos::BlockError> error =
                  image->ReadBlock(static_cast<uint8_t>(t), static_cast<uint8_t>(s), block);
              if (!error) continue;
              if (error->kind != geos::BlockError::Kind::kBadBlock) std::abort();
              // A G64's bad blocks carry the drive's error numbers.
              if (gcr && (error->code < 20 || error->code > 29)) std::abort();
              ++bad;
            }
          }
        }
        if (bad != image->BadBlocks()) std::abort();
      } else if (fault.empty()) {
        std::abort();
      }
    });
  }
  if (input.members) {
    geos::ArchiveMember member;
    std::string fault;
    while (input.members->Next(member, fault) && fault.empty()) {
      if (member.data.size() > geos::kMaxUnpackedBytes) std::abort();
    }
  }
  return 0;
}
