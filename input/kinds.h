// The kinds of input the front door tells apart, one file each, and the
// tables the tools read their inputs by. A table lists its kinds in the
// order they bid: the first that takes a source has it. The archives that
// libarchive reads are archive_kind.h's, linked by YANK only.
#pragma once

#include "input/input.h"

namespace geos {

// gzip data (by its magic bytes): unpacked and checked, then told apart
// again by the same table (without gzip: one layer only).
extern const InputKind kGzipInput;
// A converted file, by its signature.
extern const InputKind kConvertedInput;
// A disk image, by its size (with or without error bytes) and its header
// block.
extern const InputKind kDiskImageInput;
// A G64 or G71 file, by its signature; decoded into an image when opened.
extern const InputKind kGcrImageInput;
// A CMD image (D1M, D2M, D4M, DNP), by its size and its system partition
// or native header; it bids before the disk images, as a D1M has the size
// of a 1581 image of 81 tracks.
extern const InputKind kCmdImageInput;
// A PC64 file, by its header; its bytes are the whole file, header included.
extern const InputKind kPc64Input;
// A Lynx archive, by its BASIC line and signature.
extern const InputKind kLynxInput;

// What the tools that read converted files take: a converted file, bare,
// gzipped or in a PC64 file.
inline constexpr const InputKind* kConvertedFileKinds[] = {&kGzipInput, &kConvertedInput,
                                                           &kPc64Input};
// What IMGVIEW takes: an image, a G64 file or a CMD image, bare or gzipped.
inline constexpr const InputKind* kDiskImageKinds[] = {&kGzipInput, &kCmdImageInput,
                                                       &kDiskImageInput, &kGcrImageInput};

}  // namespace geos
