// The names chain of a version 2.1 album (photo album or text album): the
// album's last chain holds a count n and then n + 1 entries of 17 bytes,
// each a name of up to 16 bytes ended by its first zero byte (the bytes
// after that zero are leftovers). A last chain of any other length is a
// picture or scrap like the others. Reads a converted file through the reader.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace geos {

class ConvertedFile;

namespace albumnames {
inline constexpr int kEntrySize = 17;
inline constexpr int kNameLength = 16;
inline constexpr uint8_t kVersion = 21;  // the album version that keeps names
}  // namespace albumnames

struct AlbumNames {
  int chain = -1;                  // the names chain; -1 when the album has none
  std::vector<std::string> names;  // raw GEOS characters, in the order of the chains

  // The name of the index-th picture or scrap (counted from 0), or nothing.
  std::optional<std::string> NameOf(std::size_t index) const;
};

// The names a chain holds, or nothing when its length does not fit its count.
std::optional<std::vector<std::string>> ParseAlbumNames(std::span<const uint8_t> chain);

// The names chain for names in the order of their chains (at least one,
// at most 256, each cut at 16 bytes): the count less one, then each name
// ended by zero bytes to its 17.
std::vector<uint8_t> AlbumNamesChainOf(const std::vector<std::string>& names);

// The names chain of the converted file: its last chain of 0 to 126 when
// that has the length of a names chain (the chain is then loaded).
AlbumNames ReadAlbumNames(ConvertedFile& file);

}  // namespace geos
