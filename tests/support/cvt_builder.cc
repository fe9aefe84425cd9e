/*
 * Assembles a converted GEOS file in memory: a block with the directory entry and signature, a
 * block with the file's info, then the data. The setters only record state, a later call replacing
 * what an earlier one set, and Build lays it all out. The structure byte in the directory entry
 * decides whether the data follows directly or behind an index block of chains. Build changes
 * nothing in the builder, so a test can build, alter and build again.
 */
#include "tests/support/cvt_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace geos::test {

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Pattern(std::size_t size, uint8_t seed) {
  Bytes out(size);
  // Bytes wrap at 256: seed 1 starts 1, 8, 15. Without i / 251 the pattern would repeat every 256
  // bytes.
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return out;
}

Bytes AlbumNamesChain(const std::vector<std::string>& names, uint8_t leftover) {
  // The first byte is the number of names less one, so three names give 2; an empty list wraps to
  // 255.
  Bytes chain{static_cast<uint8_t>(names.size() - 1)};
  for (const std::string& name : names) {
    // Each entry is 17 bytes: at most 16 characters, a zero, then the filler. "Lake" is followed
    // by its zero and 12 filler bytes.
    Bytes entry(17, leftover);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 16), entry.begin());
    entry[std::min<std::size_t>(name.size(), 16)] = 0;
    chain.insert(chain.end(), entry.begin(), entry.end());
  }
  return chain;
}

CvtBuilder::CvtBuilder() : signature_(cvt::kPrgSignature) {
  Vlir();
  Name("TEST");
  CbmType(0x83);  // USR, closed
}

CvtBuilder& CvtBuilder::Seq() { return Structure(0); }
CvtBuilder& CvtBuilder::Vlir() { return Structure(1); }

// The value is kept in two places, but Build looks only at the directory entry. Dir or Info called
// afterwards can make the two differ.
CvtBuilder& CvtBuilder::Structure(uint8_t value) {
  dirEntry[dir::kStructure] = value;
  infoBlock[info::kStructure] = value;
  return *this;
}

CvtBuilder& CvtBuilder::Name(std::string_view geosName) {
  for (int i = 0; i < dir::kNameLength; ++i) {
    dirEntry[dir::kName + i] =
        i < static_cast<int>(geosName.size()) ? static_cast<uint8_t>(geosName[i]) : dir::kNameFill;
  }
  return *this;
}

CvtBuilder& CvtBuilder::GeosType(uint8_t type) {
  dirEntry[dir::kGeosType] = type;
  infoBlock[info::kGeosType] = type;
  return *this;
}

CvtBuilder& CvtBuilder::CbmType(uint8_t type) {
  dirEntry[dir::kCbmType] = type;
  infoBlock[info::kCbmType] = type;
  return *this;
}

namespace {
// Longer text is cut; text that fills the field exactly gets no closing zero.
void PutField(InfoBlock& block, int offset, int length, std::string_view text) {
  for (int i = 0; i < length; ++i) {
    block[offset + i] = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : 0;
  }
}
}  // namespace

CvtBuilder& CvtBuilder::Class(std::string_view cls) {
  PutField(infoBlock, info::kClass, info::kTextFieldLength, cls);
  return *this;
}
CvtBuilder& CvtBuilder::Author(std::string_view text) {
  PutField(infoBlock, info::kAuthor, info::kTextFieldLength, text);
  return *this;
}
CvtBuilder& CvtBuilder::Generator(std::string_view text) {
  PutField(infoBlock, info::kGenerator, info::kTextFieldLength, text);
  return *this;
}
CvtBuilder& CvtBuilder::InfoText(std::string_view text) {
  PutField(infoBlock, info::kInfoText, info::kInfoTextLength, text);
  return *this;
}

CvtBuilder& CvtBuilder::Signature(std::string_view text) {
  signature_ = std::string(text);
  return *this;
}

// Overwrites what the named setters put there, so call it after them. The bytes must fit within
// the entry from the offset on; nothing checks this.
CvtBuilder& CvtBuilder::Dir(std::size_t offset, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), dirEntry.begin() + offset);
  return *this;
}

CvtBuilder& CvtBuilder::Info(std::size_t offset, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), infoBlock.begin() + offset);
  return *this;
}

CvtBuilder& CvtBuilder::Chain(int k, const Bytes& data) {
  // Even an empty chain takes one block. With blocks of 254 bytes, 300 bytes need two, 46 of them
  // in the last.
  std::size_t blocks = std::max<std::size_t>(1, (data.size() + kCvtBlock - 1) / kCvtBlock);
  std::size_t lastBytes = data.size() - (blocks - 1) * kCvtBlock;
  // The stored last byte is a position in a disk sector, whose first two bytes are the link: 46
  // data bytes end at 47.
  chains_[k] = {blocks, static_cast<uint8_t>(lastBytes + 1), data};
  return *this;
}

// Count, last byte and data may disagree here, for damaged files. A count of 0 yields an index
// entry without data.
CvtBuilder& CvtBuilder::RawChain(int k, uint8_t count, uint8_t lastByte, const Bytes& data) {
  chains_[k] = {count, lastByte, data};
  return *this;
}

CvtBuilder& CvtBuilder::TruncateTo(std::size_t size) {
  truncate_ = size;
  return *this;
}

CvtBuilder& CvtBuilder::Append(const Bytes& extra) {
  // Replaces earlier extra bytes instead of adding to them.
  extra_ = extra;
  return *this;
}

Bytes CvtBuilder::Build() const {
  Bytes out(2 * kCvtBlock, 0);
  std::copy(dirEntry.begin(), dirEntry.end(), out.begin());
  std::copy_n(signature_.begin(), std::min<std::size_t>(signature_.size(), cvt::kSignatureLength),
              out.begin() + cvt::kSignatureOffset);
  std::copy(cvt::kCreatorTag.begin(), cvt::kCreatorTag.end(), out.begin() + cvt::kCreatorOffset);
  std::copy(infoBlock.begin(), infoBlock.end(), out.begin() + kCvtBlock);
  if (dirEntry[dir::kStructure] == 0) {
    auto it = chains_.find(0);
    // A sequential file has no index and no padding; chains other than 0 are left out.
    if (it != chains_.end()) out.insert(out.end(), it->second.data.begin(), it->second.data.end());
  } else {
    Bytes index(kCvtBlock, 0);
    Bytes body;
    const RawChainData* lastChain = nullptr;
    for (const auto& [k, chain] : chains_) {
      // Other numbers have no pair in the index and would write outside it.
      if (k < 0 || k >= cvt::kChains) continue;
      index[2 * k] = static_cast<uint8_t>(chain.count % 256);
      index[2 * k + 1] = chain.lastByte;
      if (chain.count == 0) continue;
      Bytes blocks(chain.data);
      // Pads with zeros to whole blocks, so that the next chain starts on a block boundary; data
      // beyond the count is cut off.
      blocks.resize(chain.count * kCvtBlock, 0);
      body.insert(body.end(), blocks.begin(), blocks.end());
      lastChain = &chain;
    }
    // The last chain of a file ends with its last data byte, as YANK writes it.
    if (lastChain != nullptr && lastChain->lastByte >= 1) {
      // For 300 bytes the two blocks hold 508; taking off 254 and adding 47 - 1 leaves 300. A last
      // byte of 0 is left alone, as it would give a negative length.
      body.resize(body.size() - kCvtBlock + (lastChain->lastByte - 1));
    }
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), body.begin(), body.end());
  }
  out.insert(out.end(), extra_.begin(), extra_.end());
  // Comes after the extra bytes, so the size counts them too; a larger size never lengthens the
  // file.
  if (truncate_ && *truncate_ < out.size()) out.resize(*truncate_);
  return out;
}

std::string CvtBuilder::Write(const std::string& path) const {
  Bytes bytes = Build();
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open shows here as well, since the stream stays in its failed state.
  if (!f) throw std::runtime_error("cannot write fixture " + path);
  return path;
}

}  // namespace geos::test
