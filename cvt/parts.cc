#include "cvt/parts.h"

#include <algorithm>

#include "cvt/reader.h"
#include "cvt/signature.h"

namespace geos {

VlirChainTable ChainTableOf(const VlirIndex& index, int64_t fileSize) {
  VlirChainTable table;
  int32_t block = cvt::kFirstChainBlock;
  int32_t last = 1;
  int lastChain = -1;
  for (int k = 0; k < cvt::kChains; ++k) {
    int32_t count = index[2 * k];
    int32_t lastByte = index[2 * k + 1];
    if (count == 0) continue;
    // The last block holds lastByte - 1 data bytes. A single block with
    // lastByte 0 has size -1 and counts as absent; over more blocks it would
    // take a byte from the block before: no converter writes either.
    if (lastByte == 0 && count > 1) table.damaged = true;
    if (lastByte == 0 && count == 1) table.blockWithoutData = true;
    table.chains[k] = {block * kCvtBlock, (count - 1) * kCvtBlock + (lastByte - 1)};
    block += count;
    last = lastByte;
    lastChain = k;
  }
  // The last chain of a file longer than 255 blocks keeps its count modulo
  // 256: the data that runs on past that count by whole multiples of 256
  // blocks belongs to it.
  if (lastChain >= 0 && table.chains[lastChain].size >= 0) {
    ChainPlace& chain = table.chains[lastChain];
    constexpr int64_t kWrapBytes = int64_t{kIndexCountWrap} * kCvtBlock;
    int64_t beyond = fileSize - chain.offset - chain.size;
    int64_t wraps = beyond > 0 ? beyond / kWrapBytes : 0;
    // No chain of a disk reaches further than the buffer holds.
    wraps = std::min<int64_t>(wraps, (kChainBufferSize - chain.size) / kWrapBytes + 1);
    chain.size = static_cast<int32_t>(chain.size + wraps * kWrapBytes);
    block = static_cast<int32_t>(block + wraps * kIndexCountWrap);
  }
  table.requiredSize = int64_t{block - 1} * kCvtBlock + (last - 1);
  table.extraBytes = std::max<int64_t>(0, fileSize - int64_t{block} * kCvtBlock);
  return table;
}

std::optional<ConvertedParts> TakeApartConverted(std::span<const uint8_t> bytes,
                                                 std::string& error) {
  if (bytes.size() < static_cast<std::size_t>(kCvtBlock)) {
    error = "not a converted file [size]";
    return std::nullopt;
  }
  if (!HasCvtSignature(bytes.first(kCvtBlock))) {
    error = kNoSignatureMessage;
    return std::nullopt;
  }
  ConvertedParts parts;
  std::copy_n(bytes.begin(), parts.entry.size(), parts.entry.begin());
  if (bytes.size() < static_cast<std::size_t>(cvt::kVlirOffset)) {
    error = "corrupted converted file [size]";
    return std::nullopt;
  }
  std::copy_n(bytes.begin() + cvt::kInfoOffset, parts.info.size(), parts.info.begin());
  if (parts.entry[dir::kStructure] == 0) {
    parts.chains[0] = bytes.subspan(cvt::kSeqDataOffset);
    return parts;
  }
  parts.vlir = true;
  if (bytes.size() < static_cast<std::size_t>(cvt::kFirstChainBlock * kCvtBlock)) {
    error = "corrupted converted file [size]";
    return std::nullopt;
  }
  std::copy_n(bytes.begin() + cvt::kVlirOffset, parts.index.size(), parts.index.begin());
  VlirChainTable table = ChainTableOf(parts.index, static_cast<int64_t>(bytes.size()));
  if (table.damaged || static_cast<int64_t>(bytes.size()) < table.requiredSize) {
    error = "corrupted converted file [size]";
    return std::nullopt;
  }
  parts.extraBytes = table.extraBytes;
  for (int k = 0; k < cvt::kChains; ++k) {
    const ChainPlace& c = table.chains[k];
    if (c.size < 0) continue;
    // Every present chain ends by the last one's last byte, which the size
    // check has found inside the file.
    auto offset = static_cast<std::size_t>(c.offset);
    std::size_t size =
        std::min(static_cast<std::size_t>(c.size), bytes.size() - std::min(offset, bytes.size()));
    parts.chains[k] = bytes.subspan(std::min(offset, bytes.size()), size);
  }
  return parts;
}

}  // namespace geos
