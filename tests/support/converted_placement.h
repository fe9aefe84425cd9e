// Places a converted file onto the blocks of a disk for the disk builders
// (disk images and native partitions): the info block, then a SEQ file's one
// chain or a VLIR file's index block and record chains. The builder says how
// a block is taken, reached and chained; the directory slot stays its own.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"

namespace geos::test {

// How a builder hands out its blocks.
struct BlockPlacer {
  std::function<Ts()> allocate;                      // a free block, now taken
  std::function<std::span<uint8_t, 256>(Ts)> block;  // the bytes of a block
  std::function<Ts(const Bytes&)> writeChain;        // a chain of at least one block; its first
};

// Writes the blocks of cvt (at least its two header blocks) and returns its
// directory entry: the converted file's own, with its first block, info
// block and size in blocks set to where the file now lies.
DirEntry PlaceConverted(const Bytes& cvt, const BlockPlacer& disk);

}  // namespace geos::test
