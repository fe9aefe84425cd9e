#include "cvt/writer.h"

#include <algorithm>
#include <string_view>

namespace geos {

ConvertedWriter::ConvertedWriter(const DirEntry& entry)
    : bytes_(kCvtBlock, 0), vlir_(entry[dir::kStructure] != 0) {
  bytes_.reserve(16 * kCvtBlock);
  std::copy(entry.begin(), entry.end(), bytes_.begin() + cvt::kDirEntryOffset);
}

void ConvertedWriter::AddInfoBlock(std::span<const uint8_t, kCvtBlock> info) {
  bytes_.insert(bytes_.end(), info.begin(), info.end());
}

void ConvertedWriter::AddVlirIndex(std::span<const uint8_t, kCvtBlock> index) {
  std::copy(index.begin(), index.end(), index_.begin());
  bytes_.insert(bytes_.end(), index.begin(), index.end());
}

void ConvertedWriter::AddChainBlock(std::span<const uint8_t, kCvtBlock> data) {
  bytes_.insert(bytes_.end(), data.begin(), data.end());
}

void ConvertedWriter::EndChain(int chain, std::size_t blocks, uint8_t lastByte) {
  if (vlir_ && chain >= 0 && chain < cvt::kChains) {
    index_[2 * chain] = static_cast<uint8_t>(blocks % 256);
    index_[2 * chain + 1] = lastByte;
  }
  // A chain of no blocks adds no bytes: the last chain with data keeps its cut.
  if (blocks != 0) lastUnused_ = kCvtBlock + 1 - std::max<std::size_t>(lastByte, 1);
}

void ConvertedWriter::DropChainBlocks(std::size_t blocks) {
  std::size_t bytes = std::min(blocks * kCvtBlock, bytes_.size() - kCvtBlock);
  bytes_.resize(bytes_.size() - bytes);
}

void ConvertedWriter::PutIndexAndCut() {
  if (vlir_ && bytes_.size() >= cvt::kVlirOffset + index_.size()) {
    std::copy(index_.begin(), index_.end(), bytes_.begin() + cvt::kVlirOffset);
  }
  // Only the last chain ends with its last data byte; a chain before it is
  // followed by the next in whole blocks.
  bytes_.resize(bytes_.size() - std::min(lastUnused_, bytes_.size() - kCvtBlock));
}

void ConvertedWriter::FinishDamaged() { PutIndexAndCut(); }

void ConvertedWriter::Finish(CvtSignature signature) {
  PutIndexAndCut();
  std::string_view text = signature == CvtSignature::kSeq ? cvt::kSeqSignature : cvt::kPrgSignature;
  std::copy(text.begin(), text.end(), bytes_.begin() + cvt::kSignatureOffset);
  std::copy(cvt::kCreatorTag.begin(), cvt::kCreatorTag.end(), bytes_.begin() + cvt::kCreatorOffset);
}

}  // namespace geos
