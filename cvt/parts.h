// A converted file held whole in memory, taken apart: its directory entry,
// info block, VLIR index and where each chain lies, with the checks and
// messages of the reader. The chain table of a VLIR index is worked out
// here for the reader too. Opening files is the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cvt/layout.h"

namespace geos {

struct ChainPlace {
  int32_t offset = -1;
  int32_t size = -1;  // -1: the chain is absent
};

struct VlirChainTable {
  std::array<ChainPlace, cvt::kChains> chains{};
  // The file must be at least this long to hold the last data byte of its
  // last chain.
  int64_t requiredSize = 0;
  // A chain of several blocks whose last block would hold -1 bytes (a
  // last-byte index of 0): no converter writes it, so the index is damaged.
  bool damaged = false;
  // A chain of one block with a last-byte index of 0, size -1: a damaged
  // index too, for the reader, which would otherwise lose the chain without
  // a word; STASH carries it over as the empty record it stands for.
  bool blockWithoutData = false;
  // Bytes after the last chain's last block (beyond the whole 256-block
  // wraps its count may have lost): data the index does not account for,
  // as when a chain's count was made smaller than its blocks. Readers
  // ignore them; a writer must not take such a file for sound.
  int64_t extraBytes = 0;
};
// Chains follow block 2 in the order of their numbers, each in whole
// 254-byte blocks; chain k holds (count - 1) * 254 + (last-byte index - 1)
// bytes, and a count of 0 is no chain (nor is a count of 1 with a last-byte
// index of 0, size -1, which blockWithoutData marks); a last-byte index of 0
// under a larger count is a damaged index. The last chain runs on over the
// blocks of the file beyond its count by whole multiples of 256 blocks.
VlirChainTable ChainTableOf(const VlirIndex& index, int64_t fileSize);

struct ConvertedParts {
  DirEntry entry{};
  InfoBlock info{};
  bool vlir = false;
  VlirIndex index{};       // VLIR files: as stored
  int64_t extraBytes = 0;  // VLIR files: VlirChainTable::extraBytes
  // The bytes of each present chain, inside the file's bytes.
  std::array<std::optional<std::span<const uint8_t>>, cvt::kChains> chains{};
};

// The parts of the converted file in bytes, or the reader's message for a
// file it refuses ("not a converted file [size]", ...). The spans point
// into bytes.
std::optional<ConvertedParts> TakeApartConverted(std::span<const uint8_t> bytes,
                                                 std::string& error);

}  // namespace geos
