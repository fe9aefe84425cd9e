// The archives libarchive reads (zip, 7z, tar, LHA; a tar also bzip2- or
// xz-compressed) as a kind of input, and YANK's tables: what it takes from
// the command line, and what it takes from an archive's member. Only YANK
// links these.
#pragma once

#include "input/kinds.h"

namespace geos {

// Bids for whatever no other kind took; libarchive's own formats bid then.
extern const InputKind kArchiveInput;

inline constexpr const InputKind* kCollectionKinds[] = {
    &kGzipInput,     &kConvertedInput, &kCmdImageInput, &kDiskImageInput,
    &kGcrImageInput, &kPc64Input,      &kLynxInput,     &kArchiveInput};
// Archives within archives are not opened.
inline constexpr const InputKind* kMemberKinds[] = {
    &kGzipInput,     &kConvertedInput, &kCmdImageInput, &kDiskImageInput,
    &kGcrImageInput, &kPc64Input,      &kLynxInput};

}  // namespace geos
