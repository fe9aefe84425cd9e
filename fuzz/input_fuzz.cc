// Arbitrary bytes told apart by the front door, by every kind YANK knows
// (gzip, converted file, disk image, PC64, Lynx, archive): whatever the kind,
// the input stays within the bound, a fault comes with no bytes, and an
// archive's members are read to the end.
#include <cstdint>
#include <cstdlib>

#include "input/archive_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::Input input = geos::TellInputBytes("INPUT", {data, data + size}, geos::kCollectionKinds);
  if (input.bytes.size() > geos::kMaxInputBytes) std::abort();
  if (!input.fault.empty() && !input.bytes.empty()) std::abort();
  if (input.members && !input.Is(geos::kArchiveInput)) std::abort();
  if (input.members) {
    geos::ArchiveMember member;
    std::string fault;
    while (input.members->Next(member, fault) && fault.empty()) {
      if (member.data.size() > geos::kMaxUnpackedBytes) std::abort();
    }
  }
  return 0;
}
