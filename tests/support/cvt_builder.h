// Builds converted files for tests: SEQ and VLIR, any chains, any field of
// the directory entry and info block, and broken variants (wrong signature,
// index counts that disagree with the data, truncation).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cvt/layout.h"

namespace geos::test {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(std::string_view text);
Bytes Pattern(std::size_t size, uint8_t seed = 0);  // size bytes of a recognisable pattern

// The names chain of a version 2.1 album: the count names.size() - 1, then
// one 17-byte entry per name, the name ended by a zero byte and the rest of
// the entry filled with leftover.
Bytes AlbumNamesChain(const std::vector<std::string>& names, uint8_t leftover = 0);

class CvtBuilder {
 public:
  CvtBuilder();  // a VLIR file with the PRG signature, name "TEST", no chains

  CvtBuilder& Seq();   // structure 0: one chain 0, from offset 508 to the end
  CvtBuilder& Vlir();  // structure 1
  CvtBuilder& Structure(uint8_t value);
  CvtBuilder& Name(std::string_view geosName);  // filled with 0xA0
  CvtBuilder& GeosType(uint8_t type);           // in the directory entry and the info block
  CvtBuilder& CbmType(uint8_t type);
  CvtBuilder& Class(std::string_view cls);  // info block offset 75
  CvtBuilder& Author(std::string_view text);
  CvtBuilder& Generator(std::string_view text);
  CvtBuilder& InfoText(std::string_view text);
  CvtBuilder& Signature(std::string_view text);  // 28 bytes at offset 30
  CvtBuilder& Dir(std::size_t offset, const Bytes& bytes);
  CvtBuilder& Info(std::size_t offset, const Bytes& bytes);

  // A chain whose index pair is worked out from its data (empty data: a
  // 1-block chain with last-byte index 1, size 0). A chain of more than 255
  // blocks keeps its count modulo 256 in the index, as the last chain of
  // real files does.
  CvtBuilder& Chain(int k, const Bytes& data);
  // A chain with the index pair given; the data fills count blocks (cut or
  // padded with zeros), which lets tests build pairs that disagree.
  CvtBuilder& RawChain(int k, uint8_t count, uint8_t lastByte, const Bytes& data);
  CvtBuilder& TruncateTo(std::size_t size);  // cut the built file
  CvtBuilder& Append(const Bytes& extra);    // bytes after the last chain

  Bytes Build() const;
  std::string Write(const std::string& path) const;  // returns the path

  DirEntry dirEntry{};
  InfoBlock infoBlock{};

 private:
  struct RawChainData {
    std::size_t count;  // blocks
    uint8_t lastByte;
    Bytes data;
  };
  std::map<int, RawChainData> chains_;
  std::string signature_;
  std::optional<std::size_t> truncate_;
  Bytes extra_;
};

}  // namespace geos::test
