// The converted-file writer: builds one converted file in memory from its
// parts in file order (the directory entry, the info block, the VLIR index,
// the chains block by block) and finishes it with the signature. Where the
// parts come from and where the bytes go is the caller's.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "cvt/layout.h"

namespace geos {

// Which of the two signatures a finished file carries.
enum class CvtSignature { kPrg, kSeq };

class ConvertedWriter {
 public:
  // Block 0 with the entry exactly as given. The signature is put in by
  // Finish only, so that the bytes of an unfinished file are never taken
  // for a converted file. A structure byte other than 0 makes a VLIR file.
  explicit ConvertedWriter(const DirEntry& entry);

  void AddInfoBlock(std::span<const uint8_t, kCvtBlock> info);
  // VLIR files: the index block as its source holds it; Finish puts in the
  // block counts and last-byte indexes of the chains ended since, and keeps
  // the pairs of the others as they are.
  void AddVlirIndex(std::span<const uint8_t, kCvtBlock> index);
  // The data of one block of the current chain; chains follow each other in
  // whole blocks.
  void AddChainBlock(std::span<const uint8_t, kCvtBlock> data);
  // Ends the current chain: its index pair (VLIR files) and the unused bytes
  // of its last block, cut at Finish when it is the last chain of the file.
  // The last block holds lastByte - 1 data bytes (lastByte 1 to 255). The
  // index keeps the block count modulo 256, as other writers of the format
  // do: only the file's last chain can be that long, and a reader finds
  // its length from where the file ends.
  void EndChain(int chain, std::size_t blocks, uint8_t lastByte);
  // Takes back the last blocks added (a chain that cannot be kept: its
  // index pair then stays as it was, or is set again by EndChain).
  void DropChainBlocks(std::size_t blocks);

  // The index pairs, the cut after the last chain's last data byte, the
  // signature and the creator tag.
  void Finish(CvtSignature signature);
  // The same for a file kept from damaged data: the index pairs and the cut
  // (so that a repair tool finds every chain where its pair says), but no
  // signature and no creator tag, so that nothing takes the file for whole.
  void FinishDamaged();

  // The file as far as it is written: the whole file after Finish.
  std::span<const uint8_t> Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  VlirIndex index_{};
  bool vlir_;
  std::size_t lastUnused_ = 0;
  void PutIndexAndCut();
};

}  // namespace geos
